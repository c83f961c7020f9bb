#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from the style in .clang-format, naming the
# files; `--fix` rewrites them instead. Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || bash scripts/install-deps.sh
# Another clang-format version formats some constructs differently; CI pins the one it installs.
mode=(--dry-run -Werror)
[ "${1:-}" = "--fix" ] && mode=(-i)
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 16 clang-format --style=file "${mode[@]}" 2>"$report"; then
  grep -o '^[^:]*\.\(cpp\|h\)' "$report" | sort -u | sed 's/^/not formatted: /'
  echo "Run scripts/check-format.sh --fix" >&2
  exit 1
fi
