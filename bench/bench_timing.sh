# Timing and figure helpers of the benchmark scripts (sourced; the script
# defines log()).

# A host path as the Windows programs see it (Wine's Z: drive).
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# timed <log> <folder> <program> <args...>: runs the program under Wine in the
# folder; prints the wall-clock milliseconds; fails when the program fails.
timed() {
  local out=$1 dir=$2; shift 2
  local start end
  start=$(date +%s%N)
  (cd "$dir" && wine "$@" >"$out" 2>&1) || { log "failed: $* (see below)"; tr -d '\r' <"$out" | tail -5 >&2; return 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

min() { printf '%s\n' "$@" | sort -n | head -n1; }
ratio() { python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) / float(sys.argv[2])))" "$1" "$2"; }
mib_per_s() { python3 -c "import sys; print('%.1f' % (int(sys.argv[1]) / 1048576 / (int(sys.argv[2]) / 1000)))" "$1" "$2"; }
# Number of files and bytes below a folder.
tree_shape() { printf '%s files, %s bytes' "$(find "$1" -type f | wc -l)" "$(find "$1" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}')"; }
