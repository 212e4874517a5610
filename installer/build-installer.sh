#!/usr/bin/env bash
# Builds the player's installer TessariaSetup.exe with NSIS (makensis runs on
# Linux and writes the Windows installer).
#
#   build-installer.sh [--win-build DIR] [--out FILE] [--settings FILE]
#                      [--licence FILE] [--publisher NAME]
#                      [--sign-cert CERT.pem --sign-key KEY.pem | --sign-pkcs12 BUNDLE.p12]
#                      [--sign-pass-file FILE] [--timestamp-url URL] [--quick]
#
# --win-build  the Windows build tree (default build/win): Pebblet.exe and
#              pluginres/ of launcher/, start.tsa of engine/, Veneer.dll of
#              skin/, and installer/host-defaults.ini, the build's default of
#              every host key
# --out        the installer to write (default <win-build>/installer/TessariaSetup.exe)
# --settings   the operator's settings, lines KEY=value (UTF-8): the hosts and
#              keys of configbase.ini (README, "Hosts and keys"); a key not
#              given keeps the build's default
# --licence    the licence the player accepts, a UTF-8 text file (default:
#              installer/licence.txt, a placeholder)
# --publisher  the publisher shown in the list of installed programs (default Tessaria)
# --sign-*     sign every program with Authenticode (SHA-256): Pebblet.exe and
#              start.tsa before they are packed, the uninstaller and the
#              installer; signed copies of the programs, Veneer.dll included,
#              are written to <out folder>/programs (what an update ships).
#              Off when no certificate is given. See installer/sign.sh.
# --timestamp-url  the operator's RFC 3161 timestamp service (off by default)
# --quick      compress with zlib instead of solid LZMA: a larger installer
#              built a little faster (tests, trials)
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
die() { printf 'build-installer: %s\n' "$*" >&2; exit 2; }

win_build=$ROOT/build/win out= settings= licence=$HERE/licence.txt publisher=Tessaria compressor=
sign_args=()
while [ $# -gt 0 ]; do
  case $1 in
    --win-build) win_build=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    --settings) settings=${2:?}; shift 2 ;;
    --licence) licence=${2:?}; shift 2 ;;
    --publisher) publisher=${2:?}; shift 2 ;;
    --sign-cert) sign_args+=(--cert "$(realpath "${2:?}")"); shift 2 ;;
    --sign-key) sign_args+=(--key "$(realpath "${2:?}")"); shift 2 ;;
    --sign-pkcs12) sign_args+=(--pkcs12 "$(realpath "${2:?}")"); shift 2 ;;
    --sign-pass-file) sign_args+=(--pass-file "$(realpath "${2:?}")"); shift 2 ;;
    --timestamp-url) sign_args+=(--timestamp-url "${2:?}"); shift 2 ;;
    --quick) compressor=zlib; shift ;;
    *) sed -n '2,28p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
# Signing is on when a certificate is given; a pass file or timestamp
# service alone signs nothing.
signing=
for a in "${sign_args[@]}"; do case $a in --cert | --pkcs12) signing=1 ;; esac; done
[ -n "$signing" ] || [ "${#sign_args[@]}" -eq 0 ] || die "--sign-pass-file and --timestamp-url need --sign-cert/--sign-key or --sign-pkcs12"

command -v makensis >/dev/null || die "makensis is missing (Debian package nsis: bash scripts/install-system.sh)"
win_build=$(realpath "$win_build")
out=$(realpath -m "${out:-$win_build/installer/TessariaSetup.exe}")
launcher=$win_build/launcher/Pebblet.exe
pluginres=$win_build/launcher/pluginres
engine=$win_build/engine/start.tsa
veneer=$win_build/skin/Veneer.dll
icon=$win_build/launcher/app/art/pebblet.ico
defaults=$win_build/installer/host-defaults.ini
for f in "$launcher" "$engine" "$icon" "$defaults" "$licence"; do [ -f "$f" ] || die "missing $f (build the Windows tree first)"; done
[ -d "$pluginres" ] || die "missing $pluginres (build the Windows tree first)"
[ -z "$settings" ] || [ -f "$settings" ] || die "no settings file $settings"

# The product version is the launcher's.
version=$(sed -n -E 's/^FILEVERSION +([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+).*/\1.\2.\3.\4/p' "$ROOT/launcher/app/pebblet.rc")
[ -n "$version" ] || die "no FILEVERSION in launcher/app/pebblet.rc"

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaria-installer.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/stage
mkdir -p "$stage" "$(dirname "$out")"
cp "$launcher" "$engine" "$stage/"
# The players get the programs without their debugging information (the
# build tree keeps it).
i686-w64-mingw32-strip --strip-debug "$stage/Pebblet.exe" "$stage/start.tsa"
cp -r "$pluginres" "$stage/pluginres"
python3 "$HERE/make_configbase.py" --defaults "$defaults" ${settings:+--settings "$settings"} --out "$stage/configbase.ini"

# NSIS shows a text licence in the player's language only when it knows the
# encoding: a UTF-8 byte-order mark says it.
python3 - "$licence" "$work/licence.txt" <<'PY'
import sys
text = open(sys.argv[1], encoding="utf-8-sig").read()
open(sys.argv[2], "w", encoding="utf-8-sig", newline="\r\n").write(text)
PY

# The welcome page's picture, from the launcher's splash (Pillow: the
# Python the launcher's images are drawn with).
${TESSARIA_ART_PYTHON:-/usr/bin/python3} "$HERE/make_wizard_art.py" "$pluginres" "$work/wizard.bmp"

defines=(-DSTAGE="$stage" -DOUTFILE="$out" -DVERSION="$version" -DLICENCE="$work/licence.txt"
  -DICON="$icon" -DART="$work/wizard.bmp" -DPUBLISHER="$publisher")
if [ -n "$compressor" ]; then defines+=(-DCOMPRESSOR="$compressor"); fi
if [ -n "$signing" ]; then
  # The signing command as makensis runs it for the uninstaller and the
  # installer (%1 is the file), its arguments quoted for the shell.
  sign_command=$(printf '%q ' bash "$HERE/sign.sh" "${sign_args[@]}")
  bash "$HERE/sign.sh" "${sign_args[@]}" "$stage/Pebblet.exe" "$stage/start.tsa" >/dev/null
  defines+=(-DSIGN="$sign_command \"%1\"")
  programs=$(dirname "$out")/programs
  rm -rf "$programs"
  mkdir -p "$programs"
  cp "$stage/Pebblet.exe" "$stage/start.tsa" "$programs/"
  if [ -f "$veneer" ]; then
    cp "$veneer" "$programs/"
    i686-w64-mingw32-strip --strip-debug "$programs/Veneer.dll"
    bash "$HERE/sign.sh" "${sign_args[@]}" "$programs/Veneer.dll" >/dev/null
  fi
fi

rm -f "$out"
makensis -V2 -INPUTCHARSET UTF8 "${defines[@]}" "$HERE/tessaria.nsi" >"$work/makensis.log" 2>&1 ||
  { cat "$work/makensis.log" >&2; die "makensis failed"; }
echo "installer written to $out (version $version${signing:+, signed})"
