#!/usr/bin/env bash
# The whole program against the engine alone on one job. wizardbench starts the program with
# the benchmark DVD title (bench-media.sh) as its source argument and takes it through the
# wizard by clicks and keys to the completion step, for one device (the PSP unless DEVICE names
# another); qcconv then converts the window's job, written as qcconv arguments from the job the
# window set on the converter (same settings, range, pipeline and output file). The runs
# alternate, the medians count. Prints both wall times, the peak memory of each whole process
# (/usr/bin/time -v) and the ratio, marking the program's targets: the window adds under 3 % to
# the conversion's wall time, and the whole process stays under 400 MB.
#
#   bench/program-vs-qcconv.sh [RUNS (7)] [BUILD_DIR]
#   DEVICE="Apple iPod Classic" bench/program-vs-qcconv.sh 3
#   PLATFORM=xvfb SCREENSHOT=/tmp/run.png bench/program-vs-qcconv.sh 1
#
# The program lowers its own priority to the lowest (nice 19) when it starts, and its conversion
# threads inherit it; qcconv runs at the same nice value, so on a shared machine both get the
# same share and the difference is the window's. QCCONV_NICE=0 runs qcconv at normal priority.
#
# The program runs on Qt's offscreen platform (QT_QPA_PLATFORM=offscreen); PLATFORM=xvfb runs
# it on an X server started by xvfb-run instead, SCREENSHOT saves the window halfway through
# the first conversion. Its settings, registry and output live in a temporary home folder.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runs=${1:-7}
build=$(cd "${2:-$here/../build}" && pwd)
device=${DEVICE:-Sony PSP Handheld}
platform=${PLATFORM:-offscreen}
for program in wizardbench qcconv; do
    [[ -x $build/bin/$program ]] || { echo "$program not built: $build/bin/$program" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 1; }

# shellcheck source=bench-media.sh
source "$here/bench-media.sh"
bench_dvd_title "$build/bench-media"
dvd=$build/bench-media/dvd

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for sub in home config data tmp run qtemp; do mkdir -p "$work/$sub"; done
chmod 700 "$work/run"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/run

launcher=(env QT_QPA_PLATFORM=offscreen)
if [[ $platform == xvfb ]]; then
    command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
    launcher=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

# measure NAME COMMAND...: appends "wall user+sys peak_kb" of the whole process to $work/NAME.
measure() {
    local name=$1
    shift
    if ! /usr/bin/time -v -o "$work/time" "$@" >"$work/log" 2>&1; then
        echo "  $name failed:" >&2
        tail -15 "$work/log" >&2
        exit 1
    fi
    awk '/Elapsed \(wall clock\)/ { n = split($NF, t, ":"); wall = 0; for (i = 1; i <= n; i++) wall = wall * 60 + t[i] }
         /User time/ { cpu += $NF } /System time/ { cpu += $NF }
         /Maximum resident set size/ { peak = $NF }
         END { printf "%.2f %.2f %d\n", wall, cpu, peak }' "$work/time" >>"$work/$name"
    echo "  $name: wall, cpu s, peak kB: $(tail -1 "$work/$name")"
}

run_program() {
    local extra=()
    [[ ! -s $work/job ]] && extra+=(--job "$work/job")
    [[ -n ${SCREENSHOT:-} && ! -s $work/job ]] && extra+=(--screenshot "$SCREENSHOT")
    [[ -n ${out:-} ]] && rm -f "$out"
    measure program "${launcher[@]}" "$build/bin/wizardbench" --device "$device" "${extra[@]}" -- "$dvd"
    sed -n 's/^conversion: \([0-9.]*\) s.* \([0-9.]*\) s CPU$/\1 \2/p' "$work/log" >>"$work/conversion"
    echo "    $(grep '^conversion:' "$work/log")"
    cp "$work/log" "$work/program.log"
}

run_qcconv() {
    rm -f "$out"
    measure qcconv nice -n "${QCCONV_NICE:-19}" "$build/bin/qcconv" "${job[@]}"
    cp "$out" "$work/qcconv-output"
}

processors=$(nproc)
echo "device: $device, platform: $platform, qcconv at nice ${QCCONV_NICE:-19}, processors: $processors, load average: $(cut -d' ' -f1-3 /proc/loadavg), runs: $runs"
for ((run = 0; run < runs; run++)); do
    # The first run gives qcconv its job, so the program goes first there; then the order turns.
    if ((run % 2 == 0)); then order=(program qcconv); else order=(qcconv program); fi
    for tool in "${order[@]}"; do
        if [[ $tool == program ]]; then
            run_program
            if [[ ! -v job ]]; then
                mapfile -t job <"$work/job"
                # The program's own temporary folder went with it.
                for ((i = 0; i < ${#job[@]}; i++)); do [[ ${job[$i]} == --temp ]] && job[i + 1]=$work/qtemp/; done
                for ((i = 0; i < ${#job[@]}; i++)); do [[ ${job[$i]} == --dest ]] && { out=${job[$((i + 1))]}; break; }; done
                echo "job: ${job[*]}"
                cp "$out" "$work/program-output"
                grep '^message:' "$work/program.log" | head -3
            fi
        else
            run_qcconv
        fi
    done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
grep -E '^(Video|Audio):' "$work/log" || true
# Both wrote the same job: the same streams, and files of about one size.
streams() {
    ffprobe -v error -show_entries format=duration:stream=codec_name,profile,level,width,height,r_frame_rate,sample_rate,channels \
        -of compact=p=0:nk=0 "$1" | paste -sd ' '
}
echo "program output: $(streams "$work/program-output"), $(stat -c %s "$work/program-output") bytes"
echo "qcconv output:  $(streams "$work/qcconv-output"), $(stat -c %s "$work/qcconv-output") bytes"
[[ $(streams "$work/program-output") == "$(streams "$work/qcconv-output")" ]] ||
    echo "the two outputs differ in their streams: the figures do not compare the same job" >&2

# Each run's program and qcconv ran side by side in time: their ratio suffers least from a
# load that changes over the session.
paste -d ' ' "$work/conversion" "$work/qcconv" >"$work/pairs"  # conversion cpu qcconv_wall qcconv_cpu qcconv_peak
awk -v program="$(awk '{ print $1 }' "$work/program" | paste -sd ' ')" \
    -v pcpu="$(awk '{ print $2 }' "$work/program" | paste -sd ' ')" \
    -v ppeak="$(sort -n -k3 "$work/program" | tail -1 | awk '{ print $3 }')" '
function median(list, n,    a, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
{
    conversions = conversions " " $1; ccpu = ccpu " " $2; qcconv = qcconv " " $3; qcpu = qcpu " " $4
    if ($5 > qpeak) qpeak = $5
    ratios = ratios " " ($1 / $3)
}
END {
    c = median(conversions); p = median(program); q = median(qcconv)
    printf "\n%-34s %9s %9s %9s\n", "", "wall s", "cpu s", "peak MB"
    printf "%-34s %9.2f %9.2f %9s\n", "program: the conversion", c, median(ccpu), ""
    printf "%-34s %9.2f %9.2f %9.1f\n", "program: the whole process", p, median(pcpu), ppeak / 1024
    printf "%-34s %9.2f %9.2f %9.1f\n", "qcconv", q, median(qcpu), qpeak / 1024
    added = 100 * (c / q - 1)
    printf "\nconversion in the program / qcconv %.4f: the window adds %.2f %% (target under 3 %%: %s)\n", c / q, added,
        added < 3 ? "met" : "NOT met"
    printf "the same, median of each run'"'"'s own ratio: %.4f\n", median(ratios)
    printf "CPU over the conversion, program / qcconv: %.4f\n", median(ccpu) / median(qcpu)
    printf "whole program process / qcconv %.4f (start-up, opening the DVD and the steps included)\n", p / q
    printf "program peak memory %.1f MB (target under 400 MB: %s)\n", ppeak / 1024, ppeak < 400 * 1024 ? "met" : "NOT met"
}' "$work/pairs"
