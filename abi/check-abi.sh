#!/usr/bin/env bash
# Compares the ABI of a built libvantix.so with the recorded baseline, abi/libvantix.abi:
#   check-abi.sh LIBRARY [BASELINE [DEBUG_INFO_DIR]]
# Passes when nothing changed, and when functions or variables were only added: it
# then names them and prints the command that records the new baseline. Fails on any
# other change (a name removed, a type or a signature changed) unless the soname
# moved with it. Writes nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
library=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
baseline=${2:-$here/libvantix.abi}
record="abi/record.py $library"
debug_info=()
[ $# -ge 3 ] && debug_info=(--debug-info-dir2 "$3")
compare() {
  abidiff --exported-interfaces-only --no-show-locs "${debug_info[@]}" "$@" "$baseline" "$library"
}

old_soname=$(sed -n "s/^<abi-corpus .* soname='\([^']*\)'.*/\1/p" "$baseline")
new_soname=$(objdump -p "$library" | awk '$1 == "SONAME" {print $2}')
# Without both, a moved soname could not be told from a baseline or a library
# this script can't read, and every build would pass unchecked.
[ -n "$old_soname" ] || { echo "abi: no soname found in $baseline"; exit 1; }
[ -n "$new_soname" ] || { echo "abi: $library has no soname"; exit 1; }
if [ "$old_soname" != "$new_soname" ]; then
  echo "abi: the soname moved from $old_soname to $new_soname, so a new ABI starts;"
  echo "abi: record it with: $record"
  exit 0
fi

status=0
report=$(compare) || status=$?
if [ $status -eq 0 ]; then
  echo "abi: ok, $new_soname unchanged since the baseline"
  exit 0
fi
# abidiff's status: bit 0 an error, bit 1 a usage error, bit 2 a change, bit 3 an
# incompatible change (a name removed).
if [ $((status & 3)) -ne 0 ]; then
  printf '%s\n' "$report"
  echo "abi: abidiff failed (status $status)"
  exit 1
fi
without_additions=0
compare --no-added-syms >/dev/null || without_additions=$?
if [ $without_additions -eq 0 ]; then
  printf '%s\n' "$report" | grep -E "^  \[A\]" || true
  echo "abi: ok, $new_soname only gained the names above;"
  echo "abi: record them with: $record"
  exit 0
fi
printf '%s\n' "$report"
echo "abi: $new_soname changed incompatibly: undo the change, or raise the project's major"
echo "abi: version so that the soname moves with it (and record the new baseline then)"
exit 1
