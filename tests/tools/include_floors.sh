#!/usr/bin/env bash
# Checks that each folder of the program includes only the floors below it:
#   tests/tools/include_floors.sh [SOURCE_DIR]
# Prints every include that leans up or sideways and exits 1 when there is one. The table
# below is the layout of the README's "Layout" section.
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

declare -A may_include=(
  [base]="base"
  [config]="base config"
  [platform]="base platform"
  [timekeeping]="base config platform timekeeping"
  [battery]="base platform timekeeping battery"
  [perf]="base config platform perf"
  [wallpaper]="base config platform wallpaper"
  [system]="base config platform resources system"
  [resources]="resources"
  [widgets]="base platform timekeeping widgets"
  [tray]="base platform tray"
  [app]="base config platform timekeeping battery perf wallpaper system resources widgets tray app"
)

status=0
for folder in "${!may_include[@]}"; do
  [ -d "$folder" ] || { echo "include_floors.sh: no folder $folder" >&2; status=1; continue; }
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*|\1|p' <<<"${line#*:}")
    floor=${included%%/*}
    [ "$floor" != "$included" ] || continue   # a header of the file's own folder, named bare
    if [[ " ${may_include[$folder]} " != *" $floor "* ]]; then
      echo "$file includes $included: $folder/ may include ${may_include[$folder]// /, }"
      status=1
    fi
  done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' "$folder" || true)
done
# Every folder with sources has a row above.
for dir in */; do
  dir=${dir%/}
  [ -n "${may_include[$dir]:-}" ] && continue
  case $dir in build*|tests|bench|scripts) continue ;; esac
  if find "$dir" -name '*.cpp' -o -name '*.h' | grep -q .; then
    echo "$dir/ holds sources but has no floors in include_floors.sh"
    status=1
  fi
done
exit $status
