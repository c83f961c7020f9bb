#!/usr/bin/env bash
# Builds the RTF reader's libFuzzer target with clang and runs it for FUZZ_SECONDS seconds
# (default 180). New inputs that libFuzzer finds stay in the build folder's corpus, so a
# second run goes on from there. Needs clang and its runtime, which only this step installs.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-180}
out=${FUZZ_BUILD_DIR:-build-fuzz}

missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

mkdir -p "$out/rtf-corpus" "$out/rtf-seeds"
cp resources/*.rtf tests/fuzz/rtf-seeds/*.rtf "$out/rtf-seeds/"
clang++ -std=c++20 -g -O1 -I. -Wall -Wextra -Wpedantic -Werror \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  app/RFTParser.cpp app/RecordingDrawingSurface.cpp tests/fuzz/RtfReaderFuzzer.cpp \
  -o "$out/rtf-fuzzer"

"$out/rtf-fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -dict=tests/fuzz/rtf.dict -print_final_stats=1 -artifact_prefix="$out/" \
  "$out/rtf-corpus" "$out/rtf-seeds"
