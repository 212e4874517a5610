#!/usr/bin/env bash
# The update server of the end-to-end tests: builds the sample game in three
# versions, writes its release with the (native) release builder - the step to
# 1.0.0.2 a zip, the step to 1.0.0.3 a 7z archive - and serves it with nginx
# in the foreground (stopped by its pid like every test server).
#
#   e2e_release_server.sh <port> <work folder> <release-builder> <voxapc.exe>
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 <port> <work folder> <release-builder> <voxapc.exe>" >&2
  exit 2
fi
port=$1 work=$2 builder=$3 standin=$4
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)

if [ ! -x "$builder" ]; then
  echo "the native release builder $builder is missing: build the native tree (scripts/build.sh builds both)" >&2
  exit 1
fi
rm -rf "$work/games" "$work/release"
mkdir -p "$work"
python3 "$root/tools/release-builder/sample_game.py" "$work/games" "$standin" --resource-kib 16
"$builder" --out "$work/release" \
  --game 1.0.0.1 "$work/games/1.0.0.1" \
  --game 1.0.0.2 "$work/games/1.0.0.2" \
  --game 1.0.0.3 "$work/games/1.0.0.3" \
  --archive 1.0.0.3 7z
# Each test case fetches the release under a path of its own.
rm -rf "$work/www"
mkdir -p "$work/www"
for case in InstalledOldest FreshWithBasePatch; do ln -s ../release "$work/www/$case"; done
exec bash "$root/testenv/nginx-serve.sh" "$port" "$work/www" "$work/nginx"
