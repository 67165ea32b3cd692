#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds and runs the consumers
# against it (check_tree.sh).
set -euo pipefail
build=$1 here=$2 cc=$3 cxx=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
"$here/check_tree.sh" "" "$work/prefix" lib "$cc" "$cxx" "$work"
echo "install consumers: ok"
