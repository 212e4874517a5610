#!/usr/bin/env bash
# Builds the player's installer TessariaSetup.exe with NSIS (makensis runs on
# Linux and writes the Windows installer).
#
#   build-installer.sh [--win-build DIR] [--out FILE] [--settings FILE]
#                      [--licence FILE] [--publisher NAME]
#                      [--sign-cert CERT.pem --sign-key KEY.pem | --sign-pkcs12 BUNDLE.p12]
#                      [--sign-pass-file FILE] [--sign-ca FILE] [--timestamp-url URL] [--quick]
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
#              Every signed file, the uninstaller taken out of the installer
#              included, is then checked with osslsigncode verify; a signature
#              that fails ends the build with exit code 2 and no installer.
# --sign-ca    the root certificate(s) the signing certificate chains to, PEM,
#              when the system's CA list does not hold it (a private CA)
# --timestamp-url  the operator's RFC 3161 timestamp service (off by default)
# --quick      compress with zlib instead of solid LZMA: a larger installer
#              built a little faster (tests, trials)
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
die() { printf 'build-installer: %s\n' "$*" >&2; exit 2; }

win_build=$ROOT/build/win out= settings= licence=$HERE/licence.txt publisher=Tessaria compressor= sign_ca=
sign_cert= sign_pkcs12= sign_pass=
sign_args=()
while [ $# -gt 0 ]; do
  case $1 in
    --win-build) win_build=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    --settings) settings=${2:?}; shift 2 ;;
    --licence) licence=${2:?}; shift 2 ;;
    --publisher) [ $# -ge 2 ] || die "--publisher needs a name"; publisher=$2; shift 2 ;;
    --sign-cert) sign_cert=$(realpath "${2:?}"); sign_args+=(--cert "$sign_cert"); shift 2 ;;
    --sign-key) sign_args+=(--key "$(realpath "${2:?}")"); shift 2 ;;
    --sign-pkcs12) sign_pkcs12=$(realpath "${2:?}"); sign_args+=(--pkcs12 "$sign_pkcs12"); shift 2 ;;
    --sign-pass-file) sign_pass=$(realpath "${2:?}"); sign_args+=(--pass-file "$sign_pass"); shift 2 ;;
    --sign-ca) sign_ca=$(realpath "${2:?}"); shift 2 ;;
    --timestamp-url) sign_args+=(--timestamp-url "${2:?}"); shift 2 ;;
    --quick) compressor=zlib; shift ;;
    *) sed -n '2,33p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
# The publisher goes into the installer's strings, where makensis ends a
# string at a double quote and expands $ names (at build or install time).
case $publisher in
  "" | *[\"\$]* | *[[:cntrl:]]*) die "--publisher: \"$publisher\" is empty or holds a double quote, a \$ or a control character" ;;
esac
# Signing is on when a certificate is given; a pass file or timestamp
# service alone signs nothing.
signing=
for a in "${sign_args[@]}"; do case $a in --cert | --pkcs12) signing=1 ;; esac; done
[ -n "$signing" ] || [ "${#sign_args[@]}" -eq 0 ] || die "--sign-pass-file and --timestamp-url need --sign-cert/--sign-key or --sign-pkcs12"

command -v makensis >/dev/null || die "makensis is missing (Debian package nsis: bash scripts/install-system.sh)"
if [ -n "$signing" ]; then
  # The uninstaller is checked as makensis packed it: 7-Zip takes it out.
  command -v 7zz >/dev/null || die "7zz is missing (Debian package 7zip: bash scripts/install-system.sh)"
fi
win_build=$(realpath "$win_build")
out=$(realpath -m "${out:-$win_build/installer/TessariaSetup.exe}")
launcher=$win_build/launcher/Pebblet.exe
pluginres=$win_build/launcher/pluginres
engine=$win_build/engine/start.tsa
veneer=$win_build/skin/Veneer.dll
icon=$win_build/launcher/app/art/pebblet.ico
plugin=$win_build/installer/uninstaller/TessariaUninstall.dll
defaults=$win_build/installer/host-defaults.ini
for f in "$launcher" "$engine" "$icon" "$defaults" "$licence" "$plugin"; do [ -f "$f" ] || die "missing $f (build the Windows tree first)"; done
[ -d "$pluginres" ] || die "missing $pluginres (build the Windows tree first)"
[ -z "$settings" ] || [ -f "$settings" ] || die "no settings file $settings"

# The product version is the launcher's.
version=$(sed -n -E 's/^FILEVERSION +([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+).*/\1.\2.\3.\4/p' "$ROOT/launcher/app/pebblet.rc")
[ -n "$version" ] || die "no FILEVERSION in launcher/app/pebblet.rc"

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaria-installer.XXXXXX")
programs=$(dirname "$out")/programs
# What an earlier build left goes first: the installer, and the signed
# programs beside it, which an unsigned build must not leave there. A build
# that fails leaves neither.
rm -f "$out"
rm -rf "$programs"
finished=
cleanup() {
  rm -rf "$work"
  if [ -z "$finished" ]; then
    rm -f "$out"
    rm -rf "$programs"
  fi
}
trap cleanup EXIT
stage=$work/stage
mkdir -p "$stage" "$(dirname "$out")"
cp "$launcher" "$engine" "$stage/"
# The players get the programs without their debugging information (the
# build tree keeps it).
i686-w64-mingw32-strip --strip-debug "$stage/Pebblet.exe" "$stage/start.tsa"
cp -r "$pluginres" "$stage/pluginres"
python3 "$HERE/make_configbase.py" --defaults "$defaults" ${settings:+--settings "$settings"} --out "$stage/configbase.ini" ||
  die "the settings were refused: nothing is built"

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

# What the installer writes into the game folder's top, by name: the
# uninstaller removes exactly that (and the rest of what is Tessaria's).
installer_files=$(cd "$stage" && find . -mindepth 1 -maxdepth 1 -type f -printf '%f|')uninstall.exe
installer_folders=$(cd "$stage" && find . -mindepth 1 -maxdepth 1 -type d -printf '%f|')
mkdir -p "$work/plugins"
cp "$plugin" "$work/plugins/"
i686-w64-mingw32-strip "$work/plugins/TessariaUninstall.dll"
defines=(-DSTAGE="$stage" -DOUTFILE="$out" -DVERSION="$version" -DLICENCE="$work/licence.txt"
  -DICON="$icon" -DART="$work/wizard.bmp" -DPUBLISHER="$publisher" -DPLUGINDIR="$work/plugins"
  -DINSTALLER_FILES="$installer_files" -DINSTALLER_FOLDERS="${installer_folders%|}")
if [ -n "$compressor" ]; then defines+=(-DCOMPRESSOR="$compressor"); fi

sign() { bash "$HERE/sign.sh" "${sign_args[@]}" "$@" >/dev/null || die "signing failed: nothing is built"; }

# The certificates a signature is checked against (the system's CA list,
# the signing certificate with its chain, --sign-ca) and the SHA-256 of the
# signing certificate itself, which every signature must carry.
trust_and_leaf() {
  local chain=$work/chain.pem leaf=$work/leaf.pem pass=(-passin pass:)
  if [ -n "$sign_pass" ]; then pass=(-passin "file:$sign_pass"); fi
  if [ -n "$sign_pkcs12" ]; then
    openssl pkcs12 -in "$sign_pkcs12" -nokeys "${pass[@]}" -out "$chain" 2>"$work/openssl.log" &&
      openssl pkcs12 -in "$sign_pkcs12" -nokeys -clcerts "${pass[@]}" -out "$leaf" 2>>"$work/openssl.log" ||
      { cat "$work/openssl.log" >&2; die "cannot read the certificates of $sign_pkcs12"; }
  else
    cp "$sign_cert" "$chain"
    openssl x509 -in "$sign_cert" -out "$leaf" 2>"$work/openssl.log" ||
      { cat "$work/openssl.log" >&2; die "cannot read the certificate $sign_cert"; }
  fi
  {
    if [ -f /etc/ssl/certs/ca-certificates.crt ]; then cat /etc/ssl/certs/ca-certificates.crt; fi
    cat "$chain"
    if [ -n "$sign_ca" ]; then cat "$sign_ca"; fi
  } >"$work/trust.pem"
  leaf_hash=$(openssl x509 -in "$leaf" -outform DER | sha256sum | cut -d' ' -f1)
}

# Each file must carry a signature by the signing certificate that verifies.
verify_signed() {
  local file
  for file in "$@"; do
    osslsigncode verify -in "$file" -CAfile "$work/trust.pem" -TSA-CAfile "$work/trust.pem" -ignore-cdp \
      -require-leaf-hash "sha256:$leaf_hash" >"$work/verify.log" 2>&1 ||
      { cat "$work/verify.log" >&2; die "the signature of $(basename "$file") does not verify: nothing is built"; }
  done
}

if [ -n "$signing" ]; then
  trust_and_leaf
  sign "$stage/Pebblet.exe" "$stage/start.tsa" "$work/plugins/TessariaUninstall.dll"
  # makensis runs the command that signs the uninstaller and the installer
  # through the shell, after turning every backslash into a slash: quoting
  # with backslashes breaks, so the command lives in a script of this build
  # and makensis gets only its path, in double quotes.
  case $work in *[\"\\\$\`]*) die "the temporary folder $work holds a character a shell command cannot quote plainly (set TMPDIR)" ;; esac
  printf 'exec %s"$1"\n' "$(printf '%q ' bash "$HERE/sign.sh" "${sign_args[@]}")" >"$work/sign-one.sh"
  defines+=(-DSIGN="bash \"$work/sign-one.sh\" \"%1\"")
  mkdir -p "$programs"
  cp "$stage/Pebblet.exe" "$stage/start.tsa" "$programs/"
  if [ -f "$veneer" ]; then
    cp "$veneer" "$programs/"
    i686-w64-mingw32-strip --strip-debug "$programs/Veneer.dll"
    sign "$programs/Veneer.dll"
  fi
fi

makensis -V2 -INPUTCHARSET UTF8 "${defines[@]}" "$HERE/tessaria.nsi" >"$work/makensis.log" 2>&1 ||
  { cat "$work/makensis.log" >&2; die "makensis failed: nothing is built"; }
if [ -n "$signing" ]; then
  7zz x -y -o"$work/unpacked" "$out" uninstall.exe >"$work/7zz.log" 2>&1 ||
    { cat "$work/7zz.log" >&2; die "cannot take the uninstaller out of $out"; }
  verify_signed "$out" "$work/unpacked/uninstall.exe" "$stage/Pebblet.exe" "$stage/start.tsa" \
    "$work/plugins/TessariaUninstall.dll" "$programs"/*
fi
finished=1
echo "installer written to $out (version $version${signing:+, signed and verified})"
