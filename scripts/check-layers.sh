#!/usr/bin/env bash
# Fails on an include that goes against the order of the folders: a folder's code includes only
# its own folder and the folders before it in
#   platform, app, settings, converter, controls, wizard, tools, tests
# where converter/ includes platform/ alone; inside platform/ the same holds for
#   registry, com, media, shell, skin, lang
# and inside platform/media for its stages, between files that are in stage sub-folders:
#   interfaces, ffmpeg, formats, read, dvd, write, components, preview
# The build already stops an include of a library that is not linked; this stops the link
# itself from pointing the wrong way. Usage: scripts/check-layers.sh [tree] (default: this one).
set -euo pipefail
tree=${1:-"$(dirname "$0")/.."}
cd "$tree"

folders=(platform app settings converter controls wizard tools tests)
declare -A top_rank=() platform_rank=() media_rank=()
i=0; for f in "${folders[@]}"; do top_rank[$f]=$i; i=$((i + 1)); done
i=0; for f in registry com media shell skin lang; do platform_rank[$f]=$i; i=$((i + 1)); done
i=0; for f in interfaces ffmpeg formats read dvd write components preview; do media_rank[$f]=$i; i=$((i + 1)); done

present=()
for f in "${folders[@]}"; do [ -d "$f" ] && present+=("$f"); done

# Sets `why` to the reason `from` may not include `to`, or empties it when it may. No output and
# no subshell: it runs once per include.
violation() {
  local from=$1 to=$2
  local -a a b
  why=
  IFS=/ read -r -a a <<<"$from"
  IFS=/ read -r -a b <<<"$to"
  if [ "${a[0]}" != "${b[0]}" ]; then
    if [ "${a[0]}" = converter ] && [ "${b[0]}" != platform ]; then
      why="converter/ includes only platform/"
    elif [ "${top_rank[${b[0]}]}" -gt "${top_rank[${a[0]}]}" ]; then
      why="${b[0]}/ comes after ${a[0]}/ (platform, app, settings, converter, controls, wizard, tools, tests)"
    fi
    return
  fi
  [ "${a[0]}" = platform ] && [ ${#a[@]} -gt 2 ] && [ ${#b[@]} -gt 2 ] || return 0
  local sa=${platform_rank[${a[1]}]:-} sb=${platform_rank[${b[1]}]:-}
  if [ -n "$sa" ] && [ -n "$sb" ] && [ "$sb" -gt "$sa" ]; then
    why="platform/${b[1]}/ comes after platform/${a[1]}/ (registry, com, media, shell, skin, lang)"
    return
  fi
  [ "${a[1]}" = media ] && [ "${b[1]}" = media ] && [ ${#a[@]} -gt 3 ] && [ ${#b[@]} -gt 3 ] || return 0
  sa=${media_rank[${a[2]}]:-} sb=${media_rank[${b[2]}]:-}
  if [ -n "$sa" ] && [ -n "$sb" ] && [ "$sb" -gt "$sa" ]; then
    why="platform/media/${b[2]}/ comes after platform/media/${a[2]}/ (interfaces, ffmpeg, formats, read, dvd, write, components, preview)"
  fi
}

include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]+)[">]'
failures=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  [[ $text =~ $include_line ]] || continue
  quote=${BASH_REMATCH[1]}
  name=${BASH_REMATCH[2]}
  # What the compiler would open: beside the file first for "...", then from a folder's root.
  target=
  if [ "$quote" = '"' ] && [ -f "${file%/*}/$name" ]; then
    target=${file%/*}/$name
    [[ $target == *..* ]] && target=$(realpath -m --relative-to=. "$target")
  elif [ -f "$name" ]; then
    target=$name
  fi
  [ -n "$target" ] && [ -n "${top_rank[${target%%/*}]:-}" ] || continue
  violation "$file" "$target"
  if [ -n "$why" ]; then
    echo "$file:$line: includes \"$name\": $why" >&2
    failures=$((failures + 1))
  fi
done < <(grep -rnE "$include_line" --include='*.h' --include='*.hpp' --include='*.cpp' "${present[@]}")

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) against the order of the folders" >&2
  exit 1
fi
echo "includes follow the order of the folders"
