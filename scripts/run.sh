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
# Without a display Qt would abort with a message about its platform plugin; say what to do.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Cliprunner is a desktop program and no display is available (DISPLAY and WAYLAND_DISPLAY are unset)."
  echo "Run it from a desktop session, or on a virtual display:"
  echo "  xvfb-run -a -s \"-screen 0 1280x1024x24\" $program $*"
  exit 1
fi
exec "$program" "$@"
