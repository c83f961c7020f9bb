#!/usr/bin/env bash
# Counts the bytes our reader reads to open a large MPEG transport stream (vfprobe --io, from
# /proc/self/io) against the file's size: a plain recording and two recordings joined end to
# end, the second's clock an hour ahead. Opening one should read under a tenth of it, and a
# second opening in the same process (the conversion after the window) next to nothing.
#
#   bench/ts-opening-reads.sh [SIZE_MB] [BUILD_DIR]
#
# The sources (SIZE_MB each, 1024 by default) are made once in the build's bench-media folder.
# The page cache is not dropped (that needs root): the figures are bytes, not times, and the
# times printed are those of a warm cache.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
size_mb=${1:-1024}
build=${2:-$here/../build}
vfprobe=$build/bin/vfprobe
[[ -x $vfprobe ]] || { echo "vfprobe not built: $vfprobe" >&2; exit 1; }
# shellcheck source=bench/bench-media.sh
source "$here/bench-media.sh"
media=$build/bench-media
mkdir -p "$media"

# The 20 s piece of bench-media.sh, repeated by the muxer with times that
# run on, into one recording of the size asked.
piece=$media/ts-piece.ts
plain=$media/ts-plain-${size_mb}.ts
joined=$media/ts-joined-${size_mb}.ts
bench_ts_piece "$media"
piece_bytes=$(stat -c %s "$piece")
loops=$(((size_mb * 1048576 + piece_bytes - 1) / piece_bytes))
make_recording() {  # make_recording TARGET LOOPS OFFSET_S
    [[ -f $1 ]] && return 0
    echo "making $(basename "$1")..."
    ffmpeg -v error -nostdin -stream_loop $(($2 - 1)) -i "$piece" -c copy -output_ts_offset "$3" "$1.tmp.ts"
    mv "$1.tmp.ts" "$1"
}
make_recording "$plain" "$loops" 0
if [[ ! -f $joined ]]; then
    make_recording "$media/ts-half-a.ts" $(((loops + 1) / 2)) 0
    make_recording "$media/ts-half-b.ts" $((loops / 2)) 3600
    cat "$media/ts-half-a.ts" "$media/ts-half-b.ts" >"$joined.tmp"
    mv "$joined.tmp" "$joined"
    rm -f "$media/ts-half-a.ts" "$media/ts-half-b.ts"
fi

for file in "$plain" "$joined"; do
    bytes=$(stat -c %s "$file")
    out=$("$vfprobe" "$file" --io --twice)
    awk -v name="$(basename "$file")" -v size="$bytes" '
        /opening:/ { n++; read[n] = $3; secs[n] = $7 }
        /^video 0:/ { length_ms = $3 }
        END {
            printf "%s: %.2f GB, %.1f s long\n", name, size / 1e9, length_ms / 1000
            printf "  first opening:  %.4f GB read (%.2f%% of the file, target under 10%%) in %.2f s\n",
                read[1] / 1e9, 100 * read[1] / size, secs[1]
            printf "  second opening: %.4f GB read (%.2f%%) in %.2f s\n", read[2] / 1e9, 100 * read[2] / size, secs[2]
        }' <<<"$out"
done

# A broadcast kept from its middle whose first key frame lies beyond FFmpeg's first look at a
# file (5 MB): 12 s of 1080p in 2 s groups at 30 Mbit/s, kept from just after its second key
# frame. Its opening follows the video to that key frame: what it reads more than the opening of
# the whole recording (whose pictures start with a key frame) is set against the bytes before it.
whole=$media/ts-far-key-whole.ts
far=$media/ts-far-key.ts
if [[ ! -f $far ]]; then
    echo "making $(basename "$far")..."
    ffmpeg -v error -nostdin -y \
        -f lavfi -i "testsrc2=s=1920x1080:r=25:d=12,noise=alls=20:allf=t,drawbox=c=white:t=fill:enable='between(mod(t\,2)\,1\,1.0396)'" \
        -f lavfi -i "aevalsrc='0.15*sin(2*PI*440*t)+0.8*sin(2*PI*1000*t)*between(mod(t\,2)\,1\,1.04)':s=48000:d=12:c=stereo" \
        -c:v libx264 -preset ultrafast -b:v 30M -maxrate 30M -bufsize 30M -g 50 -c:a aac -f mpegts "$whole"
    from=$(ffprobe -v error -select_streams v:0 -show_entries packet=pos,flags -of csv=p=0 "$whole" |
        awk -F, 'NF >= 2 { if (keys == 2 && !from) from = $1; if ($2 ~ /K/) keys++ } END { print from }')
    tail -c +$((from / 188 * 188 + 1)) "$whole" >"$far.tmp"
    mv "$far.tmp" "$far"
fi
key=$(ffprobe -v quiet -select_streams v:0 -show_entries packet=pos,flags -of csv=p=0 "$far" |
    awk -F, 'NF >= 2 && $2 ~ /K/ && !key { key = $1 } END { print key }')
{
    "$vfprobe" "$whole" --io --twice | sed 's/^/whole /'
    "$vfprobe" "$far" --io --twice | sed 's/^/kept /'
} 2>/dev/null | awk -v name="$(basename "$far")" -v size="$(stat -c %s "$far")" -v key="$key" '
    /opening:/ { n++; read[n] = $4; secs[n] = $8 }
    /^kept video 0:/ { video = substr($0, 6) }
    END {
        printf "%s: %.1f MB, its first key frame %.1f MB in; %s\n", name, size / 1e6, key / 1e6, video
        printf "  first opening:  %.1f MB read, the whole recording %.1f MB: %.2f times the bytes before the key frame more, in %.2f s\n",
            read[3] / 1e6, read[1] / 1e6, (read[3] - read[1]) / key, secs[3]
        printf "  second opening: %.1f MB read, the whole recording %.1f MB: %.2f times more, in %.2f s\n",
            read[4] / 1e6, read[2] / 1e6, (read[4] - read[2]) / key, secs[4]
    }'
