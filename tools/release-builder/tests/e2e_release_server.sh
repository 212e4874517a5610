#!/usr/bin/env bash
# The update server of the end-to-end tests: builds the sample game in three
# versions, writes its release with the (native) release builder - the step to
# 1.0.0.2 a zip, the step to 1.0.0.3 a 7z archive - plus a variant with a
# slow last step, and serves them with nginx in the foreground (stopped by its
# pid like every test server).
#
#   e2e_release_server.sh <port> <work folder> <release-builder> <voxapc.exe> \
#       <engine with the rotation key> <rotation key>
set -euo pipefail

if [ $# -ne 6 ]; then
  echo "usage: $0 <port> <work folder> <release-builder> <voxapc.exe> <rotation engine> <rotation key>" >&2
  exit 2
fi
port=$1 work=$2 builder=$3 standin=$4 rotation_engine=$5 rotation_key=$6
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

# The release of the case that kills the host during extraction: its last
# step (the 7z archive) also adds 1500 small files, so that extracting it
# takes about a second under Wine (some 0.8 ms per file) while building it
# adds about one second here. The first two versions are the sample game's.
rm -rf "$work/games-slow" "$work/release-slow"
mkdir -p "$work/games-slow"
cp -r "$work/games/1.0.0.3" "$work/games-slow/1.0.0.3"
python3 - "$work/games-slow/1.0.0.3/data/bulk" 1500 <<'PY'
import os, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder)
rng = random.Random("bulk")
for i in range(count):
    with open(os.path.join(folder, "part%05d.bin" % i), "wb") as f:
        f.write(rng.randbytes(1024))
PY
"$builder" --out "$work/release-slow" \
  --game 1.0.0.1 "$work/games/1.0.0.1" \
  --game 1.0.0.2 "$work/games/1.0.0.2" \
  --game 1.0.0.3 "$work/games-slow/1.0.0.3" \
  --archive 1.0.0.3 7z

# The release of a game with Chinese file names, written for the players'
# code page 936: the sample game plus a note and a tool in the top folder and
# maps below "数据/"; the steps change the note, remove a map and add others
# (the last step a 7z archive), and "读我.txt" and "工具.dll" stay as they are.
rm -rf "$work/games-names" "$work/release-names"
python3 - "$work/games" "$work/games-names" <<'PY'
import os, shutil, sys
games, out = sys.argv[1], sys.argv[2]
extra = {
    "1.0.0.1": {"说明.txt": "note 1", "读我.txt": "read me", "工具.dll": "tool", "数据/地图.map": "map",
                "数据/旧地图.map": "old map"},
    "1.0.0.2": {"说明.txt": "note 2", "读我.txt": "read me", "工具.dll": "tool", "数据/地图.map": "map",
                "数据/新地图.map": "new map"},
    "1.0.0.3": {"说明.txt": "note 3", "读我.txt": "read me", "工具.dll": "tool", "数据/新地图.map": "new map",
                "文档/第三.txt": "third"},
}
for version, files in extra.items():
    shutil.copytree(os.path.join(games, version), os.path.join(out, version))
    for name, text in files.items():
        path = os.path.join(out, version, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
PY
"$builder" --out "$work/release-names" --code-page 936 \
  --game 1.0.0.1 "$work/games-names/1.0.0.1" \
  --game 1.0.0.2 "$work/games-names/1.0.0.2" \
  --game 1.0.0.3 "$work/games-names/1.0.0.3" \
  --archive 1.0.0.3 7z

# The signed release: the sample game signed with a key of the work folder,
# and a second key that signs nothing of the operator's (the "other key" case).
rm -rf "$work/keys" "$work/release-signed"
mkdir -p "$work/keys"
"$builder" keygen --private "$work/keys/release.pem" --public "$work/keys/release.pub" >/dev/null
"$builder" keygen --private "$work/keys/other.pem" --public "$work/keys/other.pub" >/dev/null
"$builder" --out "$work/release-signed" --sign-key "$work/keys/release.pem" \
  --game 1.0.0.1 "$work/games/1.0.0.1" \
  --game 1.0.0.2 "$work/games/1.0.0.2" \
  --game 1.0.0.3 "$work/games/1.0.0.3" \
  --archive 1.0.0.3 7z

# The sample game's release written with --chunked-flat and signed: flat
# manifests and packs beside the same patches, a "Chunks" child in
# serverver.dat, as releases were written before paged manifests. Engines
# that do not read manifests must update through the patches as before
# (e2e_chunked_release_test.cpp).
rm -rf "$work/release-chunked"
"$builder" --out "$work/release-chunked" --chunked-flat --sign-key "$work/keys/release.pem" \
  --game 1.0.0.1 "$work/games/1.0.0.1" \
  --game 1.0.0.2 "$work/games/1.0.0.2" \
  --game 1.0.0.3 "$work/games/1.0.0.3" \
  --archive 1.0.0.3 7z >/dev/null

# The same written with --chunked: the paged manifests too, a "ChunkPages"
# child naming their roots (e2e_chunked_pages_test.cpp).
rm -rf "$work/release-chunked-paged"
"$builder" --out "$work/release-chunked-paged" --chunked --sign-key "$work/keys/release.pem" \
  --game 1.0.0.1 "$work/games/1.0.0.1" \
  --game 1.0.0.2 "$work/games/1.0.0.2" \
  --game 1.0.0.3 "$work/games/1.0.0.3" \
  --archive 1.0.0.3 7z >/dev/null

# A larger chunked release for the stop and kill cases of the chunked update:
# 1.0.0.3 adds 24 files of 1 MiB of random bytes, so that its packs are
# fetched in more than one range request and the rebuild writes many files,
# and a copy of the stand-in program under another name, which a client
# rebuilds from the chunks of its own copy.
rm -rf "$work/games-chunked-big" "$work/release-chunked-big"
mkdir -p "$work/games-chunked-big"
cp -r "$work/games/1.0.0.3" "$work/games-chunked-big/1.0.0.3"
python3 - "$work/games-chunked-big/1.0.0.3/data/bulk" 24 <<'PY'
import os, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder)
rng = random.Random("chunked-bulk")
for i in range(count):
    with open(os.path.join(folder, "blob%02d.bin" % i), "wb") as f:
        f.write(rng.randbytes(1 << 20))
PY
cp "$work/games/1.0.0.1/voxapc.exe" "$work/games-chunked-big/1.0.0.3/data/bulk/copy.bin"
"$builder" --out "$work/release-chunked-big" --chunked-flat \
  --game 1.0.0.1 "$work/games/1.0.0.1" \
  --game 1.0.0.3 "$work/games-chunked-big/1.0.0.3" >/dev/null

# The releases of the case that kills the host between two moves of a chunked
# step. 1.0.0.1 is the sample game's with a resource data/bulk/large.bin (2
# MiB of random bytes); 1.0.0.2 edits 4 KiB of large.bin, changes
# data/textures/grass.tex and adds 500 small files under data/zbulk/ (moved
# into place after the other two, in the manifest's order, and for long
# enough to kill the host among them); it is served first without 1.0.0.3.
# 1.0.0.3 is the sample game's 1.0.0.3 with 1.0.0.2's large.bin: grass.tex as
# 1.0.0.1 had it, none of the small files. The large file makes the step's
# patches larger than its chunks, so that the paged plan, which compares
# itself with the patches, takes the chunks. Written twice: with flat
# manifests and with paged ones (each plan reads the record of the moves).
rm -rf "$work/games-chunked-return" "$work/release-chunked-return"*
mkdir -p "$work/games-chunked-return"
cp -r "$work/games/1.0.0.1" "$work/games-chunked-return/1.0.0.1"
cp -r "$work/games/1.0.0.2" "$work/games-chunked-return/1.0.0.2"
cp -r "$work/games/1.0.0.3" "$work/games-chunked-return/1.0.0.3"
python3 - "$work/games-chunked-return" 500 <<'PY'
import os, random, sys
games, count = sys.argv[1], int(sys.argv[2])
rng = random.Random("chunked-return")
large = rng.randbytes(2 << 20)
edited = large[:1 << 20] + rng.randbytes(4096) + large[(1 << 20) + 4096:]
for version, content in (("1.0.0.1", large), ("1.0.0.2", edited), ("1.0.0.3", edited)):
    os.makedirs(os.path.join(games, version, "data", "bulk"), exist_ok=True)
    with open(os.path.join(games, version, "data", "bulk", "large.bin"), "wb") as f:
        f.write(content)
game = os.path.join(games, "1.0.0.2")
with open(os.path.join(game, "data", "textures", "grass.tex"), "wb") as f:
    f.write(rng.randbytes(16384))
os.makedirs(os.path.join(game, "data", "zbulk"))
for i in range(count):
    with open(os.path.join(game, "data", "zbulk", "part%05d.bin" % i), "wb") as f:
        f.write(rng.randbytes(1024))
PY
for form in flat paged; do
  flag=--chunked
  suffix=-paged
  if [ "$form" = flat ]; then flag=--chunked-flat; suffix=; fi
  "$builder" --out "$work/release-chunked-return-old$suffix" "$flag" \
    --game 1.0.0.1 "$work/games-chunked-return/1.0.0.1" \
    --game 1.0.0.2 "$work/games-chunked-return/1.0.0.2" >/dev/null
  "$builder" --out "$work/release-chunked-return$suffix" "$flag" \
    --game 1.0.0.1 "$work/games-chunked-return/1.0.0.1" \
    --game 1.0.0.2 "$work/games-chunked-return/1.0.0.2" \
    --game 1.0.0.3 "$work/games-chunked-return/1.0.0.3" >/dev/null
done

# A chunked release of one version whose game has a large resource (8 MiB of
# random bytes) for the repair of a damaged file from chunks
# (e2e_chunk_repair_test.cpp; each case serves its own copy).
rm -rf "$work/games-chunk-repair" "$work/release-chunk-repair"
mkdir -p "$work/games-chunk-repair"
cp -r "$work/games/1.0.0.1" "$work/games-chunk-repair/1.0.0.1"
python3 - "$work/games-chunk-repair/1.0.0.1/data/bulk/large.bin" <<'PY'
import os, random, sys
os.makedirs(os.path.dirname(sys.argv[1]))
with open(sys.argv[1], "wb") as f:
    f.write(random.Random("chunk-repair").randbytes(8 << 20))
PY
"$builder" --out "$work/release-chunk-repair" --chunked \
  --game 1.0.0.1 "$work/games-chunk-repair/1.0.0.1" >/dev/null

# Releases of one version, as an operator makes them on launch day or to
# give new players one base patch instead of a chain: a base patch and no
# step, unsigned and signed.
rm -rf "$work/release-one" "$work/release-one-signed"
"$builder" --out "$work/release-one" --game 1.0.0.1 "$work/games/1.0.0.1" >/dev/null
"$builder" --out "$work/release-one-signed" --sign-key "$work/keys/release.pem" \
  --game 1.0.0.1 "$work/games/1.0.0.1" >/dev/null

# An older signed release (up to 1.0.0.2): what a mirror replays to roll
# an installed game back.
rm -rf "$work/release-signed-old"
"$builder" --out "$work/release-signed-old" --sign-key "$work/keys/release.pem" \
  --game 1.0.0.1 "$work/games/1.0.0.1" \
  --game 1.0.0.2 "$work/games/1.0.0.2"

# Key rotation: the first key ("release") is replaced by a second one
# ("rotation"), whose public key the rotation engine carries built in. The
# transition release (up to 1.0.0.2) ships that engine as start.tsa, signed
# with the first key; the releases after it go to 1.0.0.3, one signed with
# the second key and one with the first (what a leaked first key could make).
rm -rf "$work/games-rotation" "$work/release-rotation-transition" "$work/release-rotation-new" \
  "$work/release-rotation-old"
mkdir -p "$work/games-rotation"
cp "$rotation_key" "$work/keys/rotation.pem"
for version in 1.0.0.1 1.0.0.2 1.0.0.3; do
  cp -r "$work/games/$version" "$work/games-rotation/$version"
done
cp "$rotation_engine" "$work/games-rotation/1.0.0.2/start.tsa"
cp "$rotation_engine" "$work/games-rotation/1.0.0.3/start.tsa"
"$builder" --out "$work/release-rotation-transition" --sign-key "$work/keys/release.pem" \
  --game 1.0.0.1 "$work/games-rotation/1.0.0.1" \
  --game 1.0.0.2 "$work/games-rotation/1.0.0.2"
for signer in new:rotation old:release; do
  "$builder" --out "$work/release-rotation-${signer%%:*}" --sign-key "$work/keys/${signer#*:}.pem" \
    --game 1.0.0.1 "$work/games-rotation/1.0.0.1" \
    --game 1.0.0.2 "$work/games-rotation/1.0.0.2" \
    --game 1.0.0.3 "$work/games-rotation/1.0.0.3"
done

# The release builder's column of the archive readers' name table: a tiny game
# whose top folder gains the table's names (those the code page spells),
# released for the players' code pages 936 and 1252 (builder_names_test.cpp
# extracts its zip and 7z steps).
for code_page in 936 1252; do
  rm -rf "$work/games-table-$code_page" "$work/release-table-$code_page"
  python3 "$here/name_table_games.py" "$work/games-table-$code_page" "$code_page" >/dev/null
  "$builder" --out "$work/release-table-$code_page" --code-page "$code_page" \
    --game 1.0.0.1 "$work/games-table-$code_page/1.0.0.1" \
    --game 1.0.0.2 "$work/games-table-$code_page/1.0.0.2" \
    --game 1.0.0.3 "$work/games-table-$code_page/1.0.0.3" \
    --archive 1.0.0.3 7z
done

# Each test case fetches the release under a path of its own. The cases
# that serve an altered release (MaliciousEntry, MaliciousDeletion,
# MaliciousSource, the refused signed releases) copy it to their path
# themselves: no link there.
rm -rf "$work/www"
mkdir -p "$work/www"
for case in InstalledOldest FreshWithBasePatch PrimaryRefused LibraryInUse AlreadyCurrent EnglishTexts \
            PebbletUpdate PebbletSplash PebbletNoEngine PebbletOverseas HttpsMirror HttpsForeignCa \
            SystemProxy ProxySettingEmpty ProxyCredentials; do
  ln -s ../release "$work/www/$case"
done
# The launcher's fresh install from a release of one version.
ln -s ../release-one "$work/www/PebbletOneVersion"
for case in KilledDuringExtraction DiskFullDownload DiskFullExtraction; do
  ln -s ../release-slow "$work/www/$case"
done
ln -s ../release-names "$work/www/ChineseNames"
for case in ChunkedKeyless ChunkedKeyed ChunkedFresh ChunkedLibraryInUse ChunkedManifestKept \
            ChunkedKeptManifestChanged; do
  ln -s ../release-chunked "$work/www/$case"
done
for case in ChunkedKilledInFetch ChunkedStoppedInRebuild ChunkedLocalFileChanged DiskFullChunkedRebuild \
            DiskFullChunkedFetch; do
  ln -s ../release-chunked-big "$work/www/$case"
done
# The refused signed cases copy the signed release to their own two paths.
for case in SignedKeyed SignedKeyedFresh SignedKeyless; do
  ln -s ../release-signed "$work/www/$case"
done
exec bash "$root/testenv/nginx-serve.sh" "$port" "$work/www" "$work/nginx"
