#!/usr/bin/env bash
# Counts the bytes our reader reads to open a Matroska cut whose pre-roll lies before time 0 and
# to convert ranges of it, against the same cut into an MP4 (an edit list). The source is 5
# minutes of 1280x720 H.264 at 8 Mbit/s in groups of 250 with AAC, cut by stream copy from 30 s
# on with `-avoid_negative_ts disabled` (about 280 MB). Its pre-roll lies in its first cluster:
# an opening, a second opening in the same process and a 4 s range at 10 % and at 90 %, on one
# thread and in parallel, should each read at most 32 MB more than the MP4's; so should the same
# cut with its cues turned into padding (as a writer stopped before its index leaves it), sought
# by its clusters. The bytes are
# /proc/self/io's (vfprobe's own, and the whole qcconv process's, counted once it has ended).
#
#   bench/preroll-cut-reads.sh [BUILD_DIR]
#
# The sources are made once in the build's bench-media folder (encoding them takes minutes). The
# page cache is not dropped (that needs root): the times printed are those of a warm cache.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
vfprobe=$build/bin/vfprobe
qcconv=$build/bin/qcconv
[[ -x $vfprobe ]] || { echo "vfprobe not built: $vfprobe" >&2; exit 1; }
[[ -x $qcconv ]] || { echo "qcconv not built: $qcconv" >&2; exit 1; }
# shellcheck source=bench/bench-media.sh
source "$here/bench-media.sh"
media=$build/bench-media
mkdir -p "$media"

whole=$media/preroll-720p-8M.mkv
cut=$media/preroll-720p-8M-cut.mkv
twin=$media/preroll-720p-8M-cut.mp4
void_cues=$media/preroll-720p-8M-cut-void-cues.mkv
if [[ ! -f $whole ]]; then
    echo "making $(basename "$whole")..."
    ffmpeg -v error -nostdin -f lavfi -i "testsrc2=s=1280x720:r=25:d=300" -f lavfi -i "sine=f=440:r=48000:d=300" \
        -c:v libx264 -preset veryfast -b:v 8M -maxrate 8M -bufsize 4M -g 250 -c:a aac "$whole.tmp.mkv"
    mv "$whole.tmp.mkv" "$whole"
fi
if [[ ! -f $cut ]]; then
    echo "making $(basename "$cut")..."
    ffmpeg -v error -nostdin -ss 30 -i "$whole" -c copy -avoid_negative_ts disabled "$cut.tmp.mkv"
    mv "$cut.tmp.mkv" "$cut"
fi
if [[ ! -f $void_cues ]]; then
    echo "making $(basename "$void_cues")..."
    cp "$cut" "$void_cues.tmp"
    python3 "$here/matroska-edit.py" void-cues "$void_cues.tmp"
    mv "$void_cues.tmp" "$void_cues"
fi
if [[ ! -f $twin ]]; then
    echo "making $(basename "$twin")..."
    ffmpeg -v error -nostdin -ss 30 -i "$whole" -c copy "$twin.tmp.mp4"
    mv "$twin.tmp.mp4" "$twin"
fi

for file in "$cut" "$void_cues" "$twin"; do
    bytes=$(stat -c %s "$file")
    out=$("$vfprobe" "$file" --io --twice)
    awk -v name="$(basename "$file")" -v size="$bytes" '
        /opening:/ { n++; read[n] = $3; secs[n] = $7 }
        END {
            printf "%s: %.1f MB\n", name, size / 1e6
            printf "  first opening:  %.1f MB read in %.2f s\n", read[1] / 1e6, secs[1]
            printf "  second opening: %.1f MB read in %.2f s\n", read[2] / 1e6, secs[2]
        }' <<<"$out"
done

length_ms=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$twin" | awk '{ printf "%d", $1 * 1000 }')
for percent in 10 90; do
    begin=$((length_ms * percent / 100))
    end=$((begin + 4000))
    echo "a 4 s range at $percent % (--begin $begin --end $end):"
    for threads in 1 2; do
        mode=$([[ $threads == 1 ]] && echo "one thread" || echo "parallel")
        for file in "$cut" "$void_cues" "$twin"; do
            read -r bytes start stop < <(bench_conversion_reads "$qcconv" "$media" "$file" "$threads" "$begin" "$end")
            name="${file##*.}"
            [[ $file == "$void_cues" ]] && name="mkv without cues"
            awk -v name="$name, $mode" -v read="$bytes" -v start="$start" -v end="$stop" \
                'BEGIN { printf "  %-28s %.1f MB read in %.2f s\n", name, read / 1e6, end - start }'
        done
    done
done
