#!/usr/bin/env bash
# Installs, from Debian's packages, what the machine lacks for one purpose:
#   scripts/setup.sh build   what building the library, quorbin and the examples needs
#   scripts/setup.sh test    that, and what the tests, the sanitizer and fuzz runs, the
#                            ABI checks, the Debian packages and their check, the
#                            interoperability checks (npm fetches their real camera files)
#                            and the valgrind stage need (the default)
#   scripts/setup.sh bench   that, and the programs and libraries bench/compare measures beside or with
# Safe to run again: installs nothing that is already there.
set -euo pipefail
purpose=${1:-test}
build_packages=(cmake ninja-build g++)
test_packages=(
  clang clang-format libclang-rt-14-dev pkg-config git python3 binutils dpkg-dev file
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libimage-exiftool-perl imagemagick libgs-common libjpeg-turbo-progs libexif-dev
  valgrind
  build-essential debhelper lintian abigail-tools
)
bench_packages=(hyperfine strace exiv2 libexiv2-dev jhead)
case $purpose in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  bench) packages=("${build_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [build|test|bench]" >&2; exit 2 ;;
esac
missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
# npm fetches the real camera files of the interoperability checks; a machine
# whose Node.js already brings it must not get Debian's npm on top.
if [ "$purpose" != build ] && ! command -v npm >/dev/null; then missing+=(npm); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi
