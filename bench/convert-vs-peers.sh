#!/usr/bin/env bash
# Converts the sources to device profiles with qcconv (parallel pipeline and single thread),
# ffmpeg and HandBrakeCLI with equivalent settings, and prints wall time, CPU time, peak memory
# and the share of the all-core limit (CPU time / processors / wall time) per tool, with the
# ratios. For the 1080p sources it also prints each output's SSIM against the source scaled to
# the output's size (ffmpeg's ssim filter, all planes; from the first run, as the encoders
# decide alike from run to run).
#
#   bench/convert-vs-peers.sh [RUNS] [BUILD_DIR]
#   CASES="1080p8/b dvd/a" bench/convert-vs-peers.sh 1    # only these cases
#   SSIM=0 bench/convert-vs-peers.sh                      # without the SSIM (it decodes the
#                                                         # source once more per tool)
#
# Sources, made once and kept outside the repository in BUILD_DIR/bench-media:
#   dvd     a 2-minute NTSC DVD title (720x480 MPEG-2, 29.97 fps, AC-3) authored with dvdauthor
#   1080p   a 2-minute 1920x1080 H.264 High profile clip with AAC audio
#   1080p8  an 8-minute one of the same kind (a 20-second clip repeated, copied without
#           re-encoding), converted to (b) only; the single-thread conversion is left out
#   1080pn  a 2-minute one of the same kind with heavier grain, for which 8 Mbit/s is a low
#           rate and the decoder's deblocking matters most; converted to (b) only
# The case dvd/a@2 converts dvd/a with our two modes pinned to two processors.
# Profiles:
#   a  iPod M4V: H.264 baseline 320x240 at 768 kbit/s, AAC 128 kbit/s 44.1 kHz
#   b  PSP MP4:  H.264 main 480x272 at 1000 kbit/s, AAC 128 kbit/s 48 kHz
#   c  XviD AVI: MPEG-4 ASP 640x480 at 1200 kbit/s, MP3 128 kbit/s
# Every tool gets the x264 settings our profile turns into, so only the pipelines differ.
# HandBrake has neither AVI nor XviD: for (c) it writes ffmpeg's MPEG-4 into Matroska, which
# is listed for completeness and not compared.
#
# The commands of one source and profile alternate within each run (the order rotates from
# run to run), so a machine whose load changes over the session hurts no tool alone; the
# median of the runs counts. A tool that is not installed is named and left out.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runs=${1:-3}
build=$(cd "${2:-$here/../build}" && pwd)
qcconv=$build/bin/qcconv
[[ -x $qcconv ]] || { echo "qcconv not built: $qcconv" >&2; exit 1; }

[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 1; }
have_handbrake=1
if ! command -v HandBrakeCLI >/dev/null; then
    have_handbrake=0
    echo "HandBrakeCLI is not installed: its figures and the ratios to it are left out."
fi

cases=${CASES:-dvd/a dvd/b dvd/c 1080p/a 1080p/b 1080p/c 1080p8/b 1080pn/b dvd/a@2}
needs() { [[ " $cases " == *" $1/"* ]]; }  # a case of source $1 is to run

media=$build/bench-media
mkdir -p "$media"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/temp"

# --- sources --------------------------------------------------------------------------------
# shellcheck source=bench-media.sh
source "$here/bench-media.sh"
picture=$bench_picture

dvd=$media/dvd
if needs dvd; then bench_dvd_title "$media"; fi
# make_hd TARGET PICTURE: a 2-minute 1080p H.264 High clip of PICTURE with AAC audio, unless
# TARGET is there already.
make_hd() {
    [[ -f $1 ]] && return 0
    echo "making $(basename "$1")..."
    # shellcheck disable=SC2059
    ffmpeg -v error -nostdin -f lavfi -i "$(printf "$2" 1920x1080 30000/1001)" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000" -t 120 \
        -c:v libx264 -preset fast -profile:v high -b:v 8000k -g 60 -bf 3 -pix_fmt yuv420p \
        -c:a aac -b:a 192k -ac 2 -movflags +faststart "$1.part.mp4"
    mv "$1.part.mp4" "$1"
}
hd=$media/1080p.mp4
if needs 1080p; then make_hd "$hd" "$picture"; fi
hdn=$media/1080p-grainy.mp4
if needs 1080pn; then make_hd "$hdn" "$bench_grainy_picture"; fi
hd8=$media/1080p-8min.mp4
if needs 1080p8 && [[ ! -f $hd8 ]]; then
    echo "making the 8-minute 1080p clip..."
    # shellcheck disable=SC2059
    ffmpeg -v error -nostdin -f lavfi -i "$(printf "$picture" 1920x1080 30000/1001)" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000" -t 20 \
        -c:v libx264 -preset veryfast -profile:v high -b:v 8000k -g 60 -bf 3 -pix_fmt yuv420p \
        -c:a aac -b:a 192k -ac 2 "$work/piece.mp4"
    for ((i = 0; i < 24; i++)); do echo "file '$work/piece.mp4'"; done >"$work/list.txt"
    ffmpeg -v error -nostdin -f concat -safe 0 -i "$work/list.txt" -c copy -movflags +faststart "$hd8.part.mp4"
    mv "$hd8.part.mp4" "$hd8"
fi
dvd_vobs=""
needs dvd && dvd_vobs="concat:$(ls "$dvd"/VIDEO_TS/VTS_01_[1-9].VOB | paste -sd '|')"

# --- equivalent settings ----------------------------------------------------------------------
# What our H.264 profiles hand to x264 (the iPod and PSP catalogue entries at these rates).
x264_common="keyint=250:min-keyint=25:scenecut=40:qpmin=10:qpmax=51:qpstep=4:ipratio=1.4:pbratio=1.3:qcomp=0.6:bframes=0:ref=1:mixed-refs=0:subme=5:me=hex:merange=16:chroma-me=1:partitions=p8x8,i4x4:8x8dct=0:nr=0:deblock=0,0"
x264_a="$x264_common:cabac=0:trellis=0:weightp=0:level=1.3"
x264_b="$x264_common:cabac=1:trellis=1:level=3.0"

# tool_args TOOL SOURCE PROFILE OUT: the argument list, one per line.
ffmpeg_args() {
    local input=$2 profile=$3 out=$4
    printf '%s\n' -v error -nostdin -y -i "$input" -map 0:v:0 -map 0:a:0 -sn
    case $profile in
    a) printf '%s\n' -vf scale=320:240,setsar=1 -c:v libx264 -profile:v baseline -b:v 768k \
           -x264-params "$x264_a" -c:a aac -b:a 128k -ar 44100 -ac 2 -f ipod "$out" ;;
    b) printf '%s\n' -vf scale=480:272,setsar=1 -c:v libx264 -profile:v main -b:v 1000k \
           -x264-params "$x264_b" -c:a aac -b:a 128k -ar 48000 -ac 2 -f psp "$out" ;;
    c) printf '%s\n' -vf scale=640:480,setsar=1 -c:v libxvid -b:v 1200k -g 300 -bf 0 -vtag XVID \
           -me_quality 6 -trellis 1 -mbd rd -flags +mv4 -mpeg_quant 0 -lumi_aq 0 -gmc 0 \
           -c:a libmp3lame -b:a 128k -ar 48000 -ac 2 -f avi "$out" ;;
    esac
}

handbrake_args() {
    local input=$2 profile=$3 out=$4
    printf '%s\n' -i "$input"
    [[ $1 == dvd ]] && printf '%s\n' -t 1
    printf '%s\n' --crop 0:0:0:0 --non-anamorphic --cfr --no-comb-detect --no-deinterlace \
        --no-decomb --no-detelecine --no-hqdn3d --no-nlmeans --no-chroma-smooth --no-unsharp \
        --no-lapsharp --no-deblock -a 1 -o "$out"
    case $profile in
    a) printf '%s\n' -f av_mp4 -w 320 -l 240 -e x264 --encoder-profile baseline --encoder-level 1.3 \
           -b 768 -x "$x264_a" -E av_aac -B 128 -R 44.1 -6 stereo ;;
    b) printf '%s\n' -f av_mp4 -w 480 -l 272 -e x264 --encoder-profile main --encoder-level 3.0 \
           -b 1000 -x "$x264_b" -E av_aac -B 128 -R 48 -6 stereo ;;
    c) printf '%s\n' -f av_mkv -w 640 -l 480 -e mpeg4 -b 1200 -E mp3 -B 128 -R 48 -6 stereo ;;
    esac
}

# The H.264 settings of the iPod and PSP catalogue entries, as the program pushes them.
h264_settings=(RefMax=1 MaxKeyInterval=250 MinKeyInterval=25 SceneCutThreshold=40 QPMin=10 QPMax=51 QPStep=4
    DeblockingFilter=-1 Strength=0 Threshold=0 ChromaME=-1 KeyframeBoost=40 BFrameReduction=30 CurveComp=60
    BVOPMaxFrames=0 DirectMode=1 PartitionDecision=4 MEMethod=1 MERange=16 BSub16x16=-1 PSub16x16=-1
    PSub8x8=0 I4x4=-1 I8x8=0 DCT8x8=0 MixedRef=0 NumThreads=1)

qcconv_args() {
    local mode=$1 source=$2 input=$3 profile=$4 out=$5 setting
    printf '%s\n' --source "$input" --dest "$out" --fps 29.97002997
    [[ $mode == parallel ]] && printf '%s\n' --threads 2 --temp "$work/temp/" || printf '%s\n' --threads 1
    case $profile in
    a) printf '%s\n' --container ipod --codec h264 --size 320x240 --vbitrate 768 \
           --audio aac --abitrate 128 --rate 44100 --channels 2 --codec-set Cabac=0 --codec-set Trellis=0 \
           --codec-set LevelIDC=13 --codec-set AppleCompatible=1
       for setting in "${h264_settings[@]}"; do printf '%s\n' --codec-set "$setting"; done ;;
    b) printf '%s\n' --container psp --codec h264 --size 480x272 --vbitrate 1000 \
           --audio aac --abitrate 128 --rate 48000 --channels 2 --codec-set Cabac=-1 --codec-set Trellis=-1 \
           --codec-set LevelIDC=30
       for setting in "${h264_settings[@]}"; do printf '%s\n' --codec-set "$setting"; done ;;
    c) printf '%s\n' --container avi --codec mpeg4 --fourcc XVID --size 640x480 --vbitrate 1200 \
           --audio mp3 --abitrate 128 --rate 48000 --channels 2 --codec-set MaxKeyInterval=300 \
           --codec-set MotionSearchType=6 --codec-set TrellisQuantization=1 --codec-set VHQMode=2 \
           --codec-set ProfileLevel=13 --codec-set UseBVOP=0 ;;
    esac
}

out_ext() { case $1 in a) echo m4v ;; b) echo mp4 ;; c) echo avi ;; esac; }

# --- timing -----------------------------------------------------------------------------------
results=$work/results  # source profile tool wall cpu peak_kb
: >"$results"
ssims=$work/ssims  # source profile tool ssim
: >"$ssims"
want_ssim=${SSIM:-1}

out_size() { case $1 in a) echo 320:240 ;; b) echo 480:272 ;; c) echo 640:480 ;; esac; }

# ssim SOURCE PROFILE TOOL OUT INPUT: the output's SSIM against the source at the output's size,
# once per source, profile and tool.
ssim() {
    local source=$1 profile=$2 tool=$3 out=$4 input=$5 value
    [[ $want_ssim == 1 && $source == 1080p* ]] || return 0
    grep -q "^$source $profile $tool " "$ssims" && return 0
    value=$(ffmpeg -hide_banner -nostats -nostdin -i "$out" -i "$input" \
        -lavfi "[0:v]setsar=1[out];[1:v]scale=$(out_size "$profile"),setsar=1[ref];[out][ref]ssim" -f null - 2>&1 |
        sed -n 's/.*SSIM .* All:\([0-9.]*\).*/\1/p' | tail -1) || true
    if [[ -n $value ]]; then echo "$source $profile $tool $value" >>"$ssims"; fi
}

# source_file SOURCE: the file (or DVD folder) the cases of SOURCE convert.
source_file() { case $1 in dvd) echo "$dvd" ;; 1080p8) echo "$hd8" ;; 1080pn) echo "$hdn" ;; *) echo "$hd" ;; esac; }

# measure SOURCE PROFILE TOOL OUT COMMAND...
measure() {
    local source=$1 profile=$2 tool=$3 out=$4
    shift 4
    rm -f "$out"
    if ! /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >"$work/log" 2>&1; then
        echo "  $tool failed on $source/$profile:" >&2
        tail -5 "$work/log" >&2
        return
    fi
    if [[ ! -s $out ]]; then
        echo "  $tool wrote no output for $source/$profile" >&2
        return
    fi
    read -r wall user sys peak <"$work/time"
    echo "$source $profile $tool $wall $(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }') $peak" >>"$results"
    ssim "$source" "$profile" "$tool" "$out" "$(source_file "$source")"
}

run_tool() {  # TOOL SOURCE PROFILE [PINNING...]
    local tool=$1 source=$2 profile=$3 input args=()
    shift 3
    local out=$work/$source-$profile-$tool.$(out_ext "$profile")
    input=$(source_file "$source")
    case $tool in
    qcconv-parallel | qcconv-single)
        mapfile -t args < <(qcconv_args "${tool#qcconv-}" "$source" "$input" "$profile" "$out")
        measure "$source" "$profile${pinned:+@2}" "$tool" "$out" "$@" "$qcconv" "${args[@]}" ;;
    ffmpeg)
        [[ $source == dvd ]] && input=$dvd_vobs
        mapfile -t args < <(ffmpeg_args "$source" "$input" "$profile" "$out")
        measure "$source" "$profile" "$tool" "$out" ffmpeg "${args[@]}" ;;
    handbrake)
        [[ $profile == c ]] && out=${out%.avi}.mkv
        mapfile -t args < <(handbrake_args "$source" "$input" "$profile" "$out")
        measure "$source" "$profile" "$tool" "$out" HandBrakeCLI "${args[@]}" ;;
    esac
}

processors=$(nproc)
echo "processors: $processors, load average: $(cut -d' ' -f1-3 /proc/loadavg), runs: $runs"
for case in $cases; do
    source=${case%%/*}
    profile=${case#*/}
    pinned=""
    tools=(qcconv-parallel qcconv-single ffmpeg)
    ((have_handbrake)) && tools+=(handbrake)
    if [[ $profile == *@2 ]]; then
        profile=${profile%@2}
        pinned=1
        tools=(qcconv-parallel qcconv-single)
    fi
    [[ $source == 1080p8 ]] && tools=("${tools[@]/qcconv-single/}")
    echo "$case..."
    for ((run = 0; run < runs; run++)); do
        for ((i = 0; i < ${#tools[@]}; i++)); do
            tool=${tools[$(((i + run) % ${#tools[@]}))]}
            [[ -n $tool ]] || continue
            if [[ -n $pinned ]]; then
                run_tool "$tool" "$source" "$profile" taskset -c 0,1
            else
                run_tool "$tool" "$source" "$profile"
            fi
        done
    done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

# --- report -----------------------------------------------------------------------------------
awk -v processors="$processors" -v ssims="$ssims" '
function median(list, n,    a, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
BEGIN { while ((getline line < ssims) > 0) { split(line, field, " "); similarity[field[1] "/" field[2] SUBSEP field[3]] = field[4] } }
{
    key = $1 "/" $2 SUBSEP $3
    wall[key] = wall[key] " " $4; cpu[key] = cpu[key] " " $5
    if ($6 > peak[key]) peak[key] = $6
    if (!(($1 "/" $2) in seen)) { seen[$1 "/" $2] = 1; order[++cases] = $1 "/" $2 }
}
END {
    split("qcconv-parallel qcconv-single ffmpeg handbrake", tools, " ")
    printf "\n%-10s %-16s %9s %9s %9s %10s %8s\n", "case", "tool", "wall s", "cpu s", "peak MB", "all-core", "SSIM"
    for (c = 1; c <= cases; c++) {
        cores = order[c] ~ /@2$/ ? 2 : processors
        for (t = 1; t <= 4; t++) {
            key = order[c] SUBSEP tools[t]
            if (!(key in wall)) continue
            w[tools[t]] = median(wall[key]); u = median(cpu[key]); cputime[tools[t]] = u
            printf "%-10s %-16s %9.2f %9.2f %9.1f %9.0f%% %8s\n", order[c], tools[t], w[tools[t]], u, peak[key] / 1024,
                (w[tools[t]] > 0 ? 100 * u / cores / w[tools[t]] : 0), (key in similarity ? similarity[key] : "")
        }
        p = w["qcconv-parallel"]
        if (p > 0) {
            f = w["ffmpeg"]; h = w["handbrake"]; s = w["qcconv-single"]
            line = ""
            if (f > 0) line = line sprintf(", parallel/ffmpeg %.2f (target 0.75)", p / f)
            if (f > 0 && order[c] ~ /^1080p/ && cputime["ffmpeg"] > 0)
                line = line sprintf(", CPU parallel/ffmpeg %.2f (target 0.80)", cputime["qcconv-parallel"] / cputime["ffmpeg"])
            if (h > 0 && order[c] !~ /\/c$/) line = line sprintf(", parallel/HandBrake %.2f (target 0.55)", p / h)
            if (s > 0) line = line sprintf(", single/parallel %.2f (above 1 wanted)", s / p)
            printf "%-10s %s; peak memory target 300 MB, all-core target 80 %%\n", order[c], substr(line, 3)
        }
        delete w; delete cputime
    }
}' "$results"
