#!/usr/bin/env bash
# Starts the program from the build folder, passing the remaining arguments through.
set -euo pipefail
build_dir=$1
shift
program="$build_dir/bin/Cliprunner"
if [ ! -x "$program" ]; then
  echo "The Cliprunner program is not built yet: only its libraries, tools and tests exist so far."
  exit 0
fi
exec "$program" "$@"
