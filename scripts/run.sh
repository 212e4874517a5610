#!/usr/bin/env bash
# The main job: an update of a sample game against local servers.
#
# The update flow (server version check, patch download, extraction, resource
# update, game start) is not built yet; until it is, this command installs
# what is missing and builds everything that exists, and says so.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${TESSARIA_BUILD_DIR:-$ROOT/build}

bash "$ROOT/scripts/install-system.sh"
bash "$ROOT/scripts/build.sh" "$BUILD"

echo
echo "Built into $BUILD/win (Windows binaries) and $BUILD/native (portable libraries)."
echo "The update demo (a sample game updated against a local update server) is not there yet:"
echo "it arrives with the update flow. Nothing was updated or started."
