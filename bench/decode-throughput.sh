#!/usr/bin/env bash
# Times a full video decode of one file through vfprobe (our reader) and through
# `ffmpeg -f null -` in the same run and prints the throughput ratio (target: 0.9 or more).
#
#   bench/decode-throughput.sh [FILE] [BUILD_DIR]
#
# Without FILE a 60 s 1280x720 H.264 clip is made in a temporary folder. Each tool runs three
# times; the best time counts, so a cold cache or a busy machine hurts neither side alone.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
file=${1:-}
build=${2:-$here/../build}
vfprobe=$build/bin/vfprobe
[[ -x $vfprobe ]] || { echo "vfprobe not built: $vfprobe" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -z $file ]]; then
    file=$work/bench.mp4
    echo "making a 60 s 1280x720 H.264 clip..."
    ffmpeg -v error -nostdin -f lavfi -i testsrc2=size=1280x720:rate=30 -t 60 \
        -c:v libx264 -preset veryfast -g 60 -bf 3 -pix_fmt yuv420p "$file"
fi

best() {  # best wall time in seconds of three runs of "$@"
    local best_time=
    for _ in 1 2 3; do
        local start end t
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        t=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
        if [[ -z $best_time ]] || awk -v t="$t" -v b="$best_time" 'BEGIN { exit !(t < b) }'; then best_time=$t; fi
    done
    echo "$best_time"
}

frames=$("$vfprobe" "$file" --read 100000000 --summary | sed -n 's/^read \([0-9]*\) frames.*/\1/p')
ffmpeg_time=$(best ffmpeg -v error -nostdin -i "$file" -map 0:v:0 -f null -)
vfprobe_time=$(best "$vfprobe" "$file" --read 100000000 --summary)

awk -v file="$file" -v n="$frames" -v f="$ffmpeg_time" -v v="$vfprobe_time" 'BEGIN {
    printf "file:     %s (%d frames)\n", file, n
    printf "ffmpeg:   %.3f s  (%.1f frames/s)\n", f, n / f
    printf "vfprobe:  %.3f s  (%.1f frames/s)\n", v, n / v
    printf "ratio:    %.2f of ffmpeg throughput (target 0.90)\n", f / v
}'
