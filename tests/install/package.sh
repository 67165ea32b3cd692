#!/usr/bin/env bash
# Builds the Debian packages as Debian does (dpkg-buildpackage, debian/) from a copy
# of the source tree in a temporary folder, so that the checkout stays clean and
# nothing lands beside it; then checks them:
# - the build compiled no test, benchmark or example program;
# - lintian finds no error and no warning;
# - each package holds what it should;
# - the packaged shared library keeps the ABI of abi/libvantix.abi;
# - unpacked into a scratch root, the consumers build and run against it, shared
#   and static (check_tree.sh).
#   package.sh SOURCE_DIR [OUT_DIR]
# OUT_DIR, when given, receives the packages and the build log.
set -euo pipefail
source_dir=$(cd "$1" && pwd) out_dir=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
tree=$work/src/vantix-$version
mkdir -p "$tree"
# The files of the checkout as they are now, uncommitted changes included, and
# nothing that git ignores (build folders).
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
  (cd "$source_dir" && while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done) |
  tar -C "$source_dir" --null -T - -cf - | tar -C "$tree" -xf -

if ! (cd "$tree" && dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1; then
  tail -40 "$work/build.log"; echo "package: dpkg-buildpackage failed"; exit 1
fi
compiled=$(grep -E '^\[ *[0-9]+%\] Building (C|CXX) object' "$work/build.log" || true)
if [ -n "$compiled" ] && grep -vE 'CMakeFiles/(vantix|quorbin|quorbin_frontend)\.dir/' <<<"$compiled"; then
  echo "package: the build compiled more than the library and quorbin"; exit 1
fi
echo "package: the build compiled $(grep -c . <<<"$compiled") files, all of the library and quorbin: no test"

debs=()
for package in libvantix2 libvantix-dev quorbin; do
  debs+=("$work/src/${package}_${version}_$arch.deb")
done
lintian --fail-on error,warning --display-info "$work/src/vantix_${version}_$arch.changes" ||
  { echo "package: lintian found errors or warnings"; exit 1; }
echo "package: lintian: no error, no warning"

# What each package must hold (more may be there: the docs folders, links).
contents() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|'; }
expect() {  # DEB PATH...
  local deb=$1; shift
  contents "$deb" >"$work/contents"
  for path in "$@"; do
    grep -qxF "$path" "$work/contents" || { echo "package: $(basename "$deb") lacks $path"; exit 1; }
  done
}
lib=/usr/lib/$multiarch doc=/usr/share/doc/libvantix-dev
expect "${debs[0]}" "$lib/libvantix.so.2" "$lib/libvantix.so.$version" \
  /usr/share/doc/libvantix2/copyright /usr/share/doc/libvantix2/changelog.gz
expect "${debs[1]}" /usr/include/vantix/vantix.h "$lib/libvantix.a" "$lib/libvantix.so" \
  "$lib/pkgconfig/vantix.pc" "$lib/pkgconfig/vantix-static.pc" "$lib/cmake/vantix/vantixConfig.cmake" \
  "$lib/cmake/vantix/vantixTargets.cmake" /usr/share/man/man3/vantix.3.gz "$doc/guide.md" \
  "$doc/examples/copy-exif.c" "$doc/examples/example_support.h" "$doc/copyright"
expect "${debs[2]}" /usr/bin/quorbin /usr/share/man/man1/quorbin.1.gz /usr/share/doc/quorbin/copyright
if contents "${debs[0]}" | grep -vE "^/usr/share/(doc|lintian)/|^$lib/libvantix\.so\.2(\.|$)|/$"; then
  echo "package: libvantix2 holds more than the shared library"; exit 1
fi
if dpkg-deb -f "${debs[2]}" Depends | grep libvantix >/dev/null; then
  echo "package: quorbin depends on the shared library"; exit 1
fi

for deb in "${debs[@]}"; do
  dpkg-deb -x "$deb" "$work/root"
done
# The packaged library, with its debug information from the -dbgsym package
# (.deb on Debian, .ddeb on some derivatives).
dpkg-deb -x "$(ls "$work/src/libvantix2-dbgsym_${version}_$arch".*deb)" "$work/root"
"$source_dir/abi/check-abi.sh" "$work/root$lib/libvantix.so.2" "$source_dir/abi/libvantix.abi" \
  "$work/root/usr/lib/debug"
"$here/check_tree.sh" "$work/root" /usr "lib/$multiarch" cc c++ "$work"
if [ -n "$out_dir" ]; then
  mkdir -p "$out_dir"
  cp "$work/src"/*.deb "$work/src"/*.changes "$work/src"/*.buildinfo "$work/build.log" "$out_dir"
fi
echo "package: ok ($(cd "$work/src" && echo *.deb))"
