#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds and runs two consumers
# against it: a C11 program through pkg-config (also compiled as C++17) and a
# C++ program through find_package(vantix).
set -euo pipefail
build=$1 here=$2 cc=$3 cxx=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
for installed in bin/quorbin lib/libvantix.a include/vantix/vantix.h lib/pkgconfig/vantix.pc \
                 lib/cmake/vantix/vantixConfig.cmake share/man/man1/quorbin.1; do
  [ -e "$prefix/$installed" ] || { echo "not installed: $installed"; exit 1; }
done
"$prefix/bin/quorbin" -v | grep -q '^quorbin V2.7.4 - 29-November-2006$'

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
flags=$(pkg-config --cflags --libs --static vantix)
"$cc" -std=c11 -Wall -Wextra -Werror -pedantic "$here/consumer.c" $flags -o "$work/c_consumer"
"$work/c_consumer"
"$cxx" -x c++ -std=c++17 -Wall -Wextra -Werror "$here/consumer.c" -x none $flags -o "$work/cxx17_consumer"
"$work/cxx17_consumer"

cmake -S "$here/cmake_consumer" -B "$work/cmake_consumer" -G Ninja \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$work/cmake_consumer" >/dev/null
"$work/cmake_consumer/cmake_consumer"
echo "install consumers: ok"
