#!/usr/bin/env bash
# Builds the Debian package with CPack and checks with dpkg-deb that it holds the programs, the
# desktop entry, the icons, the metainfo and the manual page, and that its dependencies cover the
# run-time packages of tools/install-deps and what the programs load.
#   check-debian-package.sh SOURCE_DIR BUILD_DIR CPACK DPKG_DEB
set -euo pipefail
source_dir=$1 build_dir=$2 cpack=$3 dpkg_deb=$4

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$cpack" --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    exit 1
}
deb=$(ls "$out"/*.deb)
echo "built $(basename "$deb")"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

contents=$("$dpkg_deb" --contents "$deb" | awk '{print $NF}')
for file in \
    ./usr/bin/tessarine \
    ./usr/bin/tessarine-cli \
    ./usr/share/applications/org.tessarine.Tessarine.desktop \
    ./usr/share/mime/packages/org.tessarine.Tessarine.xml \
    ./usr/share/metainfo/org.tessarine.Tessarine.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/tessarine.svg \
    ./usr/share/icons/hicolor/48x48/apps/tessarine.png \
    ./usr/share/icons/hicolor/256x256/apps/tessarine.png \
    ./usr/share/man/man1/tessarine-cli.1.gz \
    ./usr/share/doc/tessarine/copyright; do
    grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done

# The packaged programs run: the batch command answers --version.
"$dpkg_deb" --extract "$deb" "$out/root"
"$out/root/usr/bin/tessarine-cli" --version | grep -q "^tessarine-cli " || fail "the packaged tessarine-cli does not run"

# The maintainer field names the project with an address to write to.
maintainer=$("$dpkg_deb" --field "$deb" Maintainer)
grep -Eq '^Tessarine .*<[^@ ]+@[^@ ]+>$' <<<"$maintainer" || fail "the maintainer field '$maintainer' lacks a name or an address"

# Its dependencies: the run-time list of tools/install-deps, and what the programs and the Qt
# plugins load.
echo "Depends: $("$dpkg_deb" --field "$deb" Depends)"
"$source_dir/tools/check-deps" --deb "$deb" || failures=$((failures + 1))

[ "$failures" -eq 0 ]
