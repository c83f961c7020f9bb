#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (ASan + UBSan) in build-fuzz and runs
# each with its seeds and dictionary. FUZZ_TARGETS names a subset ("skin language").
# - Exploring (the default, `make fuzz`): each target for FUZZ_SECONDS seconds (default 60),
#   wherever its random search leads. New inputs libFuzzer finds stay in build-fuzz/corpus/<name>,
#   so a second run goes on from there.
# - Fixed (FUZZ_FIXED=1, `make fuzz-check`, what CI runs): each target makes a set number of runs
#   from a set random seed, from its seeds alone, so the same commit gets the same verdict on
#   every machine and every run.
# Fails when any target finds a crash, a leak or a timeout; its input is then in
# build-fuzz/<name>-crash-* (or -leak-, -timeout-).
# libFuzzer runs every seed before it mutates any, so an input it once failed on, mended and
# kept in tests/fuzz/<name>-seeds, is replayed on every run of either kind.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
fixed=${FUZZ_FIXED:-}
# The fixed run's length per target: about 20 s on one quiet processor of the machines CI runs on.
fixed_runs_of() {
  case "$1" in
    skin) echo 4000 ;;
    language) echo 8000 ;;
    catalogue | resultfiles | usagecounters) echo 30000 ;;
    userpreset) echo 45000 ;;
    hive) echo 50000 ;;
    codecsettings) echo 60000 ;;
    partfile) echo 90000 ;;
    *) echo 100000 ;;
  esac
}
# The longest input of a target; longer seeds (the shipped catalogue, language file and skin)
# are cut to it. The readers' paths need no more, and short inputs run many times faster. The
# skin reader works through every control a skin lists, so it gets the shortest. FUZZ_MAX_LEN
# sets one length for all.
max_len_of() {
  if [ -n "${FUZZ_MAX_LEN:-}" ]; then echo "$FUZZ_MAX_LEN"; elif [ "$1" = skin ]; then echo 4096; else echo 16384; fi
}
out=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${JOBS:-$(nproc)}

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

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCLIPRUNNER_FUZZ=ON -DCLIPRUNNER_BUILD_TESTS=OFF -DCLIPRUNNER_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build "$out" -j "$jobs" --target fuzzers

# The shipped files a target's reader reads, besides the seeds kept in tests/fuzz/<name>-seeds.
shipped_seeds() {
  case "$1" in
    rtf) ls resources/*.rtf ;;
    skin) echo resources/skin/skin.ini ;;
    language) echo resources/Cliprunner.sib ;;
    catalogue) echo resources/presets/preset.xml ;;
  esac
}

if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=()
  for f in tests/fuzz/*Fuzzer.cpp; do
    name=$(basename "$f" Fuzzer.cpp)
    targets+=("${name,,}")
  done
fi

# One target: its seeds cut to length, then libFuzzer on them and the corpus; the exit status
# tells whether it found anything.
fuzz_one() {
  local name=$1
  local fuzzer="$out/bin/fuzz-$name"
  [ -x "$fuzzer" ] || { echo "no fuzz target named $name" >"$out/$name.log"; return 1; }
  local seeds="$out/seeds/$name"
  local max_len
  max_len=$(max_len_of "$name")
  rm -rf "$seeds"
  mkdir -p "$seeds" "$out/corpus/$name"
  # Cut here, since libFuzzer runs a seed whole however long it is.
  while IFS= read -r file; do
    [ -n "$file" ] && head -c "$max_len" "$file" >"$seeds/$(basename "$file")"
  done < <(shipped_seeds "$name"; [ -d "tests/fuzz/$name-seeds" ] && ls -d tests/fuzz/"$name"-seeds/*)
  local dict=()
  [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="tests/fuzz/$name.dict")
  local corpus="$out/corpus/$name" length=(-max_total_time="$seconds") repeatable=()
  if [ -n "$fixed" ]; then
    # A corpus of its own, emptied, and no reloading of it on a clock: what one run found never
    # steers the next, and nothing but the seed and the count steers this one. Where the
    # readers' hash tables (Qt's, salted per process), heap blocks and stack frames lie changes
    # which paths an input takes and how deep its stack counts, so all are made the same on every
    # run: the hash salt fixed, no address randomisation, and an environment of its own, since
    # the caller's variables sit above the stack and move every frame with their length.
    corpus="$out/fixed-corpus/$name"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    length=(-seed=1 -runs="$(fixed_runs_of "$name")" -reload=0)
    repeatable=(env -i PATH=/usr/bin:/bin QT_HASH_SEED=0 setarch "$(uname -m)" -R)
  fi
  "${repeatable[@]}" "$fuzzer" "${length[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -max_len="$max_len" "${dict[@]}" -artifact_prefix="$out/$name-" "$corpus" "$seeds" >"$out/$name.log" 2>&1
}

# Each target is single-threaded and runs for a fixed time, so as many run at once as there are
# jobs; one after another they took FUZZ_SECONDS times their number on any machine.
declare -A pids=()
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$name" &
  pids[$name]=$!
done

failed=()
for name in "${targets[@]}"; do
  if [ -n "$fixed" ]; then echo "== fuzz-$name, $(fixed_runs_of "$name") runs from seed 1"; else echo "== fuzz-$name for ${seconds}s"; fi
  if wait "${pids[$name]}"; then
    if [ -n "$fixed" ]; then
      # What the search reached, the same on every run of the same commit (times and memory vary).
      grep -aE 'DONE' "$out/$name.log" | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*' || true
    else
      grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$out/$name.log" || true
    fi
  else
    tail -n 60 "$out/$name.log"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]} (logs in $out/<name>.log)" >&2
  exit 1
fi
