#!/usr/bin/env bash
# Signs Windows programs in place with Authenticode (SHA-256) using
# osslsigncode, with the operator's code-signing certificate.
#
#   sign.sh --cert CERT.pem --key KEY.pem [--pass-file FILE] [--timestamp-url URL] FILE...
#   sign.sh --pkcs12 BUNDLE.p12 [--pass-file FILE] [--timestamp-url URL] FILE...
#
# --cert may hold the whole chain (leaf first). The key's password is read
# from --pass-file (never given on a command line, where other users could
# see it). --timestamp-url names the operator's RFC 3161 timestamp service:
# a timestamped signature stays valid after the certificate expires. It is
# off by default (signing then needs no network).
#
# A file is signed into a copy beside it that replaces it only once signing
# succeeded; any failure ends the command with a message and a non-zero code.
set -euo pipefail

usage() {
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

cert= key= pkcs12= pass_file= timestamp_url=
files=()
while [ $# -gt 0 ]; do
  case $1 in
    --cert) cert=${2:?}; shift 2 ;;
    --key) key=${2:?}; shift 2 ;;
    --pkcs12) pkcs12=${2:?}; shift 2 ;;
    --pass-file) pass_file=${2:?}; shift 2 ;;
    --timestamp-url) timestamp_url=${2:?}; shift 2 ;;
    --) shift; files+=("$@"); break ;;
    -*) usage ;;
    *) files+=("$1"); shift ;;
  esac
done

credentials=()
if [ -n "$pkcs12" ] && [ -z "$cert$key" ]; then
  credentials=(-pkcs12 "$pkcs12")
elif [ -n "$cert" ] && [ -n "$key" ] && [ -z "$pkcs12" ]; then
  credentials=(-certs "$cert" -key "$key")
else
  echo "sign.sh: give either --cert and --key or --pkcs12" >&2
  usage
fi
[ "${#files[@]}" -gt 0 ] || usage
if [ -n "$pass_file" ]; then credentials+=(-readpass "$pass_file"); fi
for f in "${credentials[@]}"; do
  case $f in -*) ;; *) [ -r "$f" ] || { echo "sign.sh: cannot read $f" >&2; exit 2; } ;; esac
done
timestamp=()
if [ -n "$timestamp_url" ]; then timestamp=(-ts "$timestamp_url"); fi

for file in "${files[@]}"; do
  [ -f "$file" ] || { echo "sign.sh: no file $file" >&2; exit 2; }
  signed="$file.signing"
  rm -f "$signed"
  if ! osslsigncode sign "${credentials[@]}" -h sha256 -n "Tessaria" "${timestamp[@]}" \
      -in "$file" -out "$signed" >"$signed.log" 2>&1; then
    echo "sign.sh: signing $file failed:" >&2
    cat "$signed.log" >&2
    rm -f "$signed" "$signed.log"
    exit 1
  fi
  rm -f "$signed.log"
  mv -f "$signed" "$file"
  echo "signed $file"
done
