#!/usr/bin/env bash
# Counts the bytes our reader reads to open a large Matroska file (vfprobe --io, from
# /proc/self/io) against the file's size: a transport stream copied live (no length, no index),
# the same with its segment's and clusters' sizes made unknown, as a recorder stopped abruptly
# leaves them, and the stream copied as ffmpeg writes an ordinary file (its length stated, its
# index after its clusters, which indexes the pictures only). Opening one should read under a
# tenth of it, and a second opening in the same process (the conversion after the window) next
# to nothing. Then qcconv converts a 2 s range at 90 % of the ordinary file, on one thread and in
# parallel, and of the same streams copied into an MP4: the Matroska's should read under twice the
# MP4's (the bytes are the whole qcconv process's, counted once it has ended). The ordinary file
# without its index, its segment's size stated (its cues turned into padding, and where mkvmerge is
# installed its --no-cues copy, whose clusters are a fraction of a second each), is opened and its
# range converted too: each should read at most 32 MB more than the ordinary file. The same again for
# a copy of the ordinary file whose sound ends 10 s before its pictures (its stated length theirs),
# and for its MP4: it should cost about what the file with its whole sound does. WHOLE=1 converts
# both files whole too, which reads each about once per demuxer: pictures and sound are read
# through demuxers of their own, and Matroska interleaves them in the same clusters.
#
#   bench/mkv-opening-reads.sh [SIZE_MB] [BUILD_DIR]
#
# The sources (SIZE_MB each, 1024 by default) are made once in the build's bench-media folder
# from the 20 s piece of bench/ts-opening-reads.sh. The page cache is not dropped (that needs
# root): the figures are bytes, not times, and the times printed are those of a warm cache.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
size_mb=${1:-1024}
build=${2:-$here/../build}
vfprobe=$build/bin/vfprobe
qcconv=$build/bin/qcconv
[[ -x $vfprobe ]] || { echo "vfprobe not built: $vfprobe" >&2; exit 1; }
[[ -x $qcconv ]] || { echo "qcconv not built: $qcconv" >&2; exit 1; }
# shellcheck source=bench/bench-media.sh
source "$here/bench-media.sh"
media=$build/bench-media
mkdir -p "$media"

# The 20 s piece of bench-media.sh, copied live into one recording of the size asked.
piece=$media/ts-piece.ts
live=$media/mkv-live-${size_mb}.mkv
stopped=$media/mkv-stopped-${size_mb}.mkv
indexed=$media/mkv-indexed-${size_mb}.mkv
indexed_mp4=$media/mkv-indexed-${size_mb}.mp4
void_cues=$media/mkv-void-cues-${size_mb}.mkv
no_cues=$media/mkv-no-cues-${size_mb}.mkv
early=$media/mkv-sound-early-${size_mb}.mkv
early_mp4=$media/mkv-sound-early-${size_mb}.mp4
bench_ts_piece "$media"
piece_bytes=$(stat -c %s "$piece")
loops=$(((size_mb * 1048576 + piece_bytes - 1) / piece_bytes))
if [[ ! -f $live ]]; then
    echo "making $(basename "$live")..."
    ffmpeg -v error -nostdin -stream_loop $((loops - 1)) -i "$piece" -c copy -live 1 "$live.tmp.mkv"
    mv "$live.tmp.mkv" "$live"
fi
if [[ ! -f $indexed ]]; then
    echo "making $(basename "$indexed")..."
    ffmpeg -v error -nostdin -stream_loop $((loops - 1)) -i "$piece" -c copy "$indexed.tmp.mkv"
    mv "$indexed.tmp.mkv" "$indexed"
fi
if [[ ! -f $indexed_mp4 ]]; then
    echo "making $(basename "$indexed_mp4")..."
    ffmpeg -v error -nostdin -i "$indexed" -c copy "$indexed_mp4.tmp.mp4"
    mv "$indexed_mp4.tmp.mp4" "$indexed_mp4"
fi
if [[ ! -f $void_cues ]]; then
    echo "making $(basename "$void_cues")..."
    cp "$indexed" "$void_cues.tmp"
    # The segment's cues turned into an EBML Void of the same length.
    python3 "$here/matroska-edit.py" void-cues "$void_cues.tmp"
    mv "$void_cues.tmp" "$void_cues"
fi
if [[ ! -f $no_cues ]] && command -v mkvmerge >/dev/null; then
    echo "making $(basename "$no_cues")..."
    mkvmerge -q --no-cues -o "$no_cues.tmp.mkv" "$indexed"
    mv "$no_cues.tmp.mkv" "$no_cues"
fi
unindexed=("$void_cues")
[[ -f $no_cues ]] && unindexed+=("$no_cues")
if [[ ! -f $early ]]; then
    echo "making $(basename "$early")..."
    seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$indexed" | awk '{ printf "%.3f", $1 - 10 }')
    ffmpeg -v error -nostdin -i "$indexed" -t "$seconds" -i "$indexed" -map 0:v -map 1:a -c copy "$early.tmp.mkv"
    mv "$early.tmp.mkv" "$early"
fi
if [[ ! -f $early_mp4 ]]; then
    echo "making $(basename "$early_mp4")..."
    ffmpeg -v error -nostdin -i "$early" -c copy "$early_mp4.tmp.mp4"
    mv "$early_mp4.tmp.mp4" "$early_mp4"
fi
if [[ ! -f $stopped ]]; then
    echo "making $(basename "$stopped")..."
    cp "$live" "$stopped.tmp"
    # The segment's size and every cluster's made unknown (all ones), their lengths kept.
    python3 "$here/matroska-edit.py" unknown-sizes "$stopped.tmp"
    mv "$stopped.tmp" "$stopped"
fi

for file in "$live" "$stopped" "$indexed" "${unindexed[@]}" "$early"; do
    bytes=$(stat -c %s "$file")
    out=$("$vfprobe" "$file" --io --twice)
    awk -v name="$(basename "$file")" -v size="$bytes" '
        /opening:/ { n++; read[n] = $3; secs[n] = $7 }
        /^video 0:/ { length_ms = $3 }
        /^audio 0:/ { sound_ms = $3 }
        END {
            printf "%s: %.2f GB, %.1f s long, its sound %.1f s\n", name, size / 1e9, length_ms / 1000, sound_ms / 1000
            printf "  first opening:  %.4f GB read (%.2f%% of the file, target under 10%%) in %.2f s\n",
                read[1] / 1e9, 100 * read[1] / size, secs[1]
            printf "  second opening: %.4f GB read (%.2f%%) in %.2f s\n", read[2] / 1e9, 100 * read[2] / size, secs[2]
        }' <<<"$out"
done

# report NAME SIZE BYTES START END: one row of conversion reads.
report() {
    awk -v name="$1" -v size="$2" -v read="$3" -v start="$4" -v end="$5" \
        'BEGIN { printf "  %-34s %.4f GB read (%.2f%% of the file) in %.2f s\n", name, read / 1e9, 100 * read / size, end - start }'
}

length_ms=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$indexed" | awk '{ printf "%d", $1 * 1000 }')
begin=$((length_ms * 9 / 10))
end=$((begin + 2000))
echo "a 2 s range at 90 % (--begin $begin --end $end):"
for threads in 1 2; do
    mode=$([[ $threads == 1 ]] && echo "one thread" || echo "parallel")
    for file in "$indexed" "$indexed_mp4" "${unindexed[@]}" "$early" "$early_mp4"; do
        name="${file##*.}, $mode"
        [[ $file == "$early" || $file == "$early_mp4" ]] && name="$name, sound early"
        [[ $file == "$void_cues" ]] && name="$name, cues made padding"
        [[ $file == "$no_cues" ]] && name="$name, no cues (mkvmerge)"
        read -r bytes start stop < <(bench_conversion_reads "$qcconv" "$media" "$file" "$threads" "$begin" "$end")
        report "$name" "$(stat -c %s "$file")" "$bytes" "$start" "$stop"
    done
done
if [[ ${WHOLE:-0} == 1 ]]; then
    echo "whole:"
    for threads in 1 2; do
        mode=$([[ $threads == 1 ]] && echo "one thread" || echo "parallel")
        for file in "$indexed" "$indexed_mp4"; do
            read -r bytes start stop < <(bench_conversion_reads "$qcconv" "$media" "$file" "$threads")
            report "${file##*.}, $mode" "$(stat -c %s "$file")" "$bytes" "$start" "$stop"
        done
    done
fi
