#!/usr/bin/env bash
# Removes the proxy values of the current user's Internet Settings from the
# test prefix's registry, before and after the cases that set them (a CTest
# fixture): a case that was killed cannot put them back itself, and every
# program of the prefix would then send its transfers to a proxy that is gone.
#
#   system_proxy_reset.sh <wine-run wrapper of the build tree>
set -u
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings'
for value in ProxyEnable ProxyServer ProxyOverride AutoConfigURL; do
  "$1" reg delete "$key" /v "$value" /f >/dev/null 2>&1 || true  # missing: nothing to do
done
if "$1" reg query "$key" /v ProxyServer >/dev/null 2>&1; then
  echo "the proxy setting is still in the registry" >&2
  exit 1
fi
exit 0
