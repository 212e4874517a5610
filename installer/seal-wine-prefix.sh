#!/usr/bin/env bash
# Makes a Wine prefix safe for installing into: Wine links the user's shell
# folders (Desktop, Documents, ...) to the home folder, so a desktop shortcut
# would land on the machine's own desktop. Each such link becomes a real
# folder inside the prefix. Run it once the prefix exists (wineboot -i); run
# installers with WINEDLLOVERRIDES including "winemenubuilder.exe=d" (entries
# separated by ";"), so no shortcut becomes a menu entry of the machine.
#
#   seal-wine-prefix.sh <wineprefix>
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 <wineprefix>" >&2; exit 2; }
users="$1/drive_c/users"
[ -d "$users" ] || { echo "seal-wine-prefix: $users is missing (make the prefix first)" >&2; exit 1; }
for user in "$users"/*/; do
  for name in Desktop Documents Downloads Music Pictures Videos Templates; do
    folder="$user$name"
    if [ -L "$folder" ]; then
      rm -f "$folder"
      mkdir -p "$folder"
    fi
  done
done
