# Sourced by the benchmark scripts: makes their sources once and keeps them outside the
# repository, in the build's bench-media folder, so every script converts the same media.

# Moving test pictures with film grain, so encoders have real work at these bit rates.
bench_picture="testsrc2=size=%s:rate=%s,noise=alls=10:allf=t+u"
# Heavier grain, new in every picture: at a low rate the hardest of them to code, and the one
# where the decoder's deblocking matters most.
bench_grainy_picture="testsrc2=size=%s:rate=%s,noise=alls=14:allf=t"

# bench_dvd_title MEDIA_DIR: a 2-minute NTSC DVD title (720x480 MPEG-2, 29.97 fps, AC-3)
# authored with dvdauthor into MEDIA_DIR/dvd, unless it is there already.
bench_dvd_title() {
    local media=$1 dvd=$1/dvd log
    [[ -f $dvd/VIDEO_TS/VIDEO_TS.IFO ]] && return 0
    echo "making the DVD title..."
    mkdir -p "$media"
    rm -rf "$dvd" "$media/dvd.mpg"
    log=$(mktemp)
    # shellcheck disable=SC2059
    ffmpeg -v error -nostdin -f lavfi -i "$(printf "$bench_picture" 720x480 30000/1001)" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000" -t 120 \
        -target ntsc-dvd -aspect 4:3 -b:v 6000k -c:a ac3 -b:a 192k -ac 2 "$media/dvd.mpg"
    if ! VIDEO_FORMAT=NTSC dvdauthor -o "$dvd" -t "$media/dvd.mpg" >"$log" 2>&1 ||
        ! VIDEO_FORMAT=NTSC dvdauthor -o "$dvd" -T >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log" "$media/dvd.mpg"
}

# bench_ts_piece MEDIA_DIR: 20 s of 1280x720 MPEG-2 at 40 Mbit/s with MP2 sound (about 100 MB) in
# MEDIA_DIR/ts-piece.ts, unless it is there already: the piece the opening benchmarks repeat
# into recordings of the size they ask for.
bench_ts_piece() {
    local piece=$1/ts-piece.ts
    [[ -f $piece ]] && return 0
    echo "making a 20 s piece..."
    # shellcheck disable=SC2059
    ffmpeg -v error -nostdin -f lavfi -i "$(printf "$bench_picture" 1280x720 25)" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000" -t 20 \
        -c:v mpeg2video -b:v 40M -maxrate 40M -bufsize 8M -g 25 -c:a mp2 -b:a 192k "$piece.tmp.ts"
    mv "$piece.tmp.ts" "$piece"
}

# bench_conversion_reads QCCONV MEDIA_DIR FILE THREADS [BEGIN END]: the bytes one qcconv conversion
# of FILE (its range from BEGIN to END ms, where given) reads, with its start and end times, as
# "BYTES START END"; its output and parts go to MEDIA_DIR and are removed. A child's reads count in
# its parent's own once it has been waited for: the subshell's /proc entry, read after qcconv
# ended, holds qcconv's and its few own.
bench_conversion_reads() {
    local qcconv=$1 media=$2 file=$3 threads=$4 range=()
    [[ $# -eq 6 ]] && range=(--begin "$5" --end "$6")
    rm -rf "$media/range-temp" && mkdir -p "$media/range-temp"
    (
        start=$EPOCHREALTIME
        "$qcconv" --source "$file" --dest "$media/range-out.mp4" --container mp4 --size 320x240 --vbitrate 800 \
            --audio aac --threads "$threads" --temp "$media/range-temp/" "${range[@]}" >/dev/null ||
            { echo "qcconv failed on $file" >&2; exit 1; }
        end=$EPOCHREALTIME
        while read -r key value; do
            [[ $key == rchar: ]] && echo "$value $start $end"
        done <"/proc/$BASHPID/io"
    )
    rm -rf "$media/range-temp" "$media/range-out.mp4"
}
