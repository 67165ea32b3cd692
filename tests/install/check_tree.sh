#!/usr/bin/env bash
# Checks an installed tree of the library and builds and runs the consumers against it:
#   check_tree.sh ROOT PREFIX LIBDIR CC CXX WORK
# ROOT is where the tree was unpacked ("" for a real install), PREFIX the prefix the
# files name (/usr for the packages), LIBDIR the library folder under it. Builds a C11
# program and the same file as C++17 through pkg-config, a C program that defines some
# of the library's function names for itself, and a C++ and a C-only project through
# find_package(vantix), each against the shared and the static library: a
# shared consumer needs libvantix.so.2 and runs with the tree's library folder as
# LD_LIBRARY_PATH; a static one needs no libvantix and runs without it. The C program
# is also linked wholly static with pkg-config --static.
set -euo pipefail
root=$1 prefix=$2 libdir=$3 cc=$4 cxx=$5 work=$6
here=$(cd "$(dirname "$0")" && pwd)
tree=$root$prefix lib=$root$prefix/$libdir
fail() { echo "check_tree: $*"; exit 1; }

for installed in bin/quorbin "$libdir/libvantix.a" "$libdir/libvantix.so" "$libdir/libvantix.so.2" \
                 "$libdir/pkgconfig/vantix.pc" "$libdir/pkgconfig/vantix-static.pc" \
                 "$libdir/cmake/vantix/vantixConfig.cmake"; do
  [ -e "$tree/$installed" ] || fail "not installed: $installed"
done
for header in "$here"/../../include/vantix/*.h; do
  [ -e "$tree/include/vantix/$(basename "$header")" ] || fail "header not installed: $(basename "$header")"
done
for page in man1/quorbin.1 man3/vantix.3; do
  [ -e "$tree/share/man/$page" ] || [ -e "$tree/share/man/$page.gz" ] || fail "no man page $page"
done
"$tree/bin/quorbin" -v | grep '^quorbin V2.7.4 - 29-November-2006$' >/dev/null

# Runs a consumer as its linkage asks, after checking what it needs; what a
# failing one printed is shown.
run() {  # shared|static PROGRAM
  local needed
  needed=$(readelf -d "$2" | grep -c 'NEEDED.*\[libvantix\.so\.2\]' || true)
  if [ "$1" = shared ]; then
    [ "$needed" = 1 ] || fail "$2 does not need libvantix.so.2"
    LD_LIBRARY_PATH=$lib ldd "$2" | grep -F "libvantix.so.2 => $lib/libvantix.so.2" >/dev/null ||
      fail "$2 does not find the tree's libvantix.so.2"
    LD_LIBRARY_PATH=$lib "$2" >"$work/run.log" 2>&1 || { cat "$work/run.log"; fail "$2 failed"; }
  else
    [ "$needed" = 0 ] || fail "$2 needs libvantix.so.2"
    env -u LD_LIBRARY_PATH "$2" >"$work/run.log" 2>&1 || { cat "$work/run.log"; fail "$2 failed"; }
  fi
}

# pkg-config: the .pc files find their prefix from their own place, so they work
# unpacked anywhere. vantix links the shared library, vantix-static the static one.
export PKG_CONFIG_PATH=$lib/pkgconfig PKG_CONFIG_LIBDIR=$lib/pkgconfig
for linkage in shared static; do
  module=vantix
  [ $linkage = static ] && module=vantix-static
  flags=$(pkg-config --cflags --libs $module)
  "$cc" -std=c11 -Wall -Wextra -Werror -pedantic "$here/consumer.c" $flags -o "$work/c_$linkage"
  run $linkage "$work/c_$linkage"
  "$cxx" -x c++ -std=c++17 -Wall -Wextra -Werror "$here/consumer.c" -x none $flags \
         -o "$work/cxx17_$linkage"
  run $linkage "$work/cxx17_$linkage"
  "$cc" -std=c11 -Wall -Wextra -Werror "$here/own_names.c" $flags -o "$work/own_names_$linkage"
  run $linkage "$work/own_names_$linkage"
done
"$cc" -static -std=c11 -Wall -Wextra -Werror "$here/consumer.c" \
      $(pkg-config --cflags --libs --static vantix) -o "$work/c_wholly_static" 2>"$work/static.log" ||
  { cat "$work/static.log"; fail "the wholly static link failed"; }
[ -z "$(readelf -d "$work/c_wholly_static" | grep NEEDED)" ] || fail "c_wholly_static needs a shared library"
"$work/c_wholly_static" >/dev/null

# CMake: vantix::vantix is the shared library, vantix::static the static one.
for project in cmake_consumer cmake_c_consumer; do
  for target in vantix::vantix vantix::static; do
    linkage=shared
    [ $target = vantix::static ] && linkage=static
    build=$work/$project-$linkage
    cmake -S "$here/$project" -B "$build" -G Ninja --no-warn-unused-cli -DCMAKE_PREFIX_PATH="$tree" \
          -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DVANTIX_TARGET=$target >/dev/null
    cmake --build "$build" >/dev/null
    run $linkage "$build/$project"
  done
done
echo "check_tree: ok (pkg-config and CMake consumers, shared and static)"
