# shellcheck shell=bash
# Shared by the benchmarks of the whole update flow (sourced; the script
# defines log): the hotfix that makes the engine check every resource file,
# and CurVer set in a game folder.

# make_hotfix <www> <work> <resscript-tool> <newest> <hotfix>: <www>/hotfix/
# serves the release in <www>/release/ (the same files and checksum list) as
# version <hotfix> without a patch archive: CurVer raised in the version
# script. An engine at <newest> then fetches only the checksum list and its
# scan, with CurVer below the server's, reads and hashes every listed file.
make_hotfix() {
  local www=$1 work=$2 resscript=$3 newest=$4 hotfix=$5
  mkdir -p "$www/hotfix" "$work/hotfix"
  ln -s ../release/maindata "$www/hotfix/maindata"
  ln -s ../release/md5filesdata.dat "$www/hotfix/md5filesdata.dat"
  python3 -m zipfile -e "$www/release/serverBQ.zip" "$work/hotfix"
  "$resscript" decipher "$work/hotfix/serverver.dat" "$work/hotfix/serverver.txt"
  python3 - "$work/hotfix/serverver.txt" "$newest" "$hotfix" <<'EOF'
import re, sys
path, old, new = sys.argv[1:]
text = open(path, "rb").read().decode("latin-1")
raised, count = re.subn(r"(?m)^(\s*CurVer\s*=\s*)" + re.escape(old) + r"(\s*)$", r"\g<1>" + new + r"\g<2>", text, 1)
if count != 1:
    sys.exit("no CurVer = %s in %s" % (old, path))
open(path, "wb").write(raised.encode("latin-1"))
EOF
  "$resscript" encipher "$work/hotfix/serverver.txt" "$work/hotfix/serverver.dat"
  (cd "$work/hotfix" && python3 -m zipfile -c "$www/hotfix/serverBQ.zip" serverver.dat)
}

# set_cur_ver <gameconfig.ini> <version>: the CurVer line rewritten in place.
set_cur_ver() {
  python3 - "$1" "$2" <<'EOF'
import re, sys
path, version = sys.argv[1:]
text = open(path, "rb").read().decode("latin-1")
text, count = re.subn(r"(?m)^CurVer=[^\r\n]*", "CurVer=" + version, text, 1)
if count != 1:
    sys.exit("no CurVer in %s" % path)
open(path, "wb").write(text.encode("latin-1"))
EOF
}
