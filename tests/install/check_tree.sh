#!/usr/bin/env bash
# Builds and runs the consumers against an installed tree of the library:
#   check_tree.sh ROOT PREFIX LIBDIR CC CXX WORK
# ROOT is where the tree was unpacked ("" for a real install), PREFIX the prefix the
# files name (/usr for the package), LIBDIR the library folder under it. Checks a C11
# program and the same file as C++17 through pkg-config, a C program that defines some
# of the library's function names for itself, a C++ and a C-only project through
# find_package(vantix).
set -euo pipefail
root=$1 prefix=$2 libdir=$3 cc=$4 cxx=$5 work=$6
here=$(cd "$(dirname "$0")" && pwd)
tree=$root$prefix

for installed in bin/quorbin "$libdir/libvantix.a" include/vantix/vantix.h \
                 "$libdir/pkgconfig/vantix.pc" "$libdir/cmake/vantix/vantixConfig.cmake" \
                 share/man/man1/quorbin.1; do
  [ -e "$tree/$installed" ] || { echo "not installed: $installed"; exit 1; }
done
"$tree/bin/quorbin" -v | grep -q '^quorbin V2.7.4 - 29-November-2006$'

# The .pc file finds its prefix from its own place, so it works unpacked anywhere.
export PKG_CONFIG_PATH=$tree/$libdir/pkgconfig PKG_CONFIG_LIBDIR=$tree/$libdir/pkgconfig
flags=$(pkg-config --cflags --libs --static vantix)
"$cc" -std=c11 -Wall -Wextra -Werror -pedantic "$here/consumer.c" $flags -o "$work/c_consumer"
"$work/c_consumer"
"$cxx" -x c++ -std=c++17 -Wall -Wextra -Werror "$here/consumer.c" -x none $flags \
       -o "$work/cxx17_consumer"
"$work/cxx17_consumer"

# A C program that defines seven of the library's function names for itself; one
# line per form of the library it links against.
own_names() {
  local form=$1; shift
  "$cc" -std=c11 -Wall -Wextra -Werror "$here/own_names.c" "$@" -o "$work/own_names_$form"
  "$work/own_names_$form"
}
own_names static $flags

for project in cmake_consumer cmake_c_consumer; do
  cmake -S "$here/$project" -B "$work/$project" -G Ninja --no-warn-unused-cli -DCMAKE_PREFIX_PATH="$tree" \
        -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
  cmake --build "$work/$project" >/dev/null
  "$work/$project/$project"
done
