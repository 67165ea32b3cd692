#!/usr/bin/env bash
# Shows that check-abi.sh holds the policy, on a tiny library built here: against
# a baseline of it, an added function passes; a removed function, a changed record
# and a changed signature fail; a removal passes once the soname moved with it, and
# not when the library has no soname at all.
#   check-abi-test.sh CC
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() {  # NAME SONAME|- SOURCE
  local soname=()
  [ "$2" = - ] || soname=(-Wl,-soname,"$2")
  printf '%s\n' "$3" >"$work/$1.c"
  "$cc" -g -shared -fPIC "${soname[@]}" "$work/$1.c" -o "$work/lib$1.so"
}
record='struct rec { int a; int b; };'
first='int first(struct rec *r) { return r->a; }'
second='int second(int x) { return x; }'
build base libt.so.1 "$record $first $second"
abidw --exported-interfaces-only "$work/libbase.so" >"$work/base.abi"

cases=(
  # name     soname     source                                              expected
  "same      libt.so.1  $record $first $second                              pass"
  "added     libt.so.1  $record $first $second int third(void) { return 3; } pass"
  "removed   libt.so.1  $record $first                                      fail"
  "record    libt.so.1  struct rec { int a; long b; }; $first $second       fail"
  "signature libt.so.1  $record $first int second(long x) { return x; }     fail"
  "moved     libt.so.2  $record $first                                      pass"
  "nosoname  -          $record $first                                      fail"
)
failures=0
for row in "${cases[@]}"; do
  read -r name soname rest <<<"$row"
  expected=${rest##* } source=${rest% *}
  build "$name" "$soname" "$source"
  if "$here/check-abi.sh" "$work/lib$name.so" "$work/base.abi" >"$work/$name.out" 2>&1; then
    got=pass
  else
    got=fail
  fi
  if [ "$got" != "$expected" ]; then
    echo "abi policy: $name: expected $expected, got $got:"; cat "$work/$name.out"
    failures=$((failures + 1))
  fi
done
grep -q 'third' "$work/added.out" || { echo "abi policy: the added function is not named"; failures=$((failures + 1)); }
grep -q 'abi/record.py' "$work/added.out" || { echo "abi policy: no record command"; failures=$((failures + 1)); }
[ $failures -eq 0 ] && echo "abi policy: ok (${#cases[@]} cases)"
exit $((failures > 0))
