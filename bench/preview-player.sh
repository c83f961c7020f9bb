#!/usr/bin/env bash
# The preview player on a 1080p H.264 source with a key frame every 250 frames: opening to the
# first picture, the median of 50 paused seeks beside FFmpeg decoding the same key-frame-to-frame
# stretch, and 10 s of playback (dropped pictures, cores used). Prints figures and ratios.
#
#   bench/preview-player.sh [FILE] [BUILD_DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
file=${1:-}
build=${2:-$here/../build}
tool=$build/bin/previewbench
[[ -x $tool ]] || { echo "previewbench not built: $tool" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -z $file ]]; then
    file=$work/bench-1080p.mp4
    echo "making a 60 s 1920x1080 H.264 clip (key frame every 250 frames)..."
    ffmpeg -v error -nostdin -f lavfi -i testsrc2=size=1920x1080:rate=25 -t 60 \
        -c:v libx264 -preset veryfast -g 250 -keyint_min 250 -sc_threshold 0 -pix_fmt yuv420p "$file"
fi
"$tool" "$file" 50
