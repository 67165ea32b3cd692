#!/usr/bin/env bash
# Builds the Debian package from a fresh build under /usr, checks where its files
# lie and what it depends on, unpacks it with dpkg-deb -x into a temporary root and
# builds the consumers against that tree (check_tree.sh).
#   package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd) build=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DVANTIX_BUILD_TESTS=OFF -DVANTIX_BUILD_BENCH=OFF -DVANTIX_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/vantix-dev_*.deb)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

dpkg-deb -f "$deb" Package Depends
dpkg-deb -f "$deb" Depends | grep -q 'libstdc++'
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for expected in ./usr/bin/quorbin "./usr/lib/$multiarch/libvantix.a" ./usr/include/vantix/vantix.h \
                "./usr/lib/$multiarch/pkgconfig/vantix.pc" \
                "./usr/lib/$multiarch/cmake/vantix/vantixTargets.cmake" \
                ./usr/share/man/man1/quorbin.1; do
  grep -qxF "$expected" "$work/contents" || { echo "package lacks $expected"; exit 1; }
done

dpkg-deb -x "$deb" "$work/root"
"$here/check_tree.sh" "$work/root" /usr "lib/$multiarch" cc c++ "$work"
echo "debian package: ok ($(basename "$deb"))"
