#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR whose path has a blank in it, checks what was laid down, and
# builds the example and an image-library program against the installed tree with pkg-config alone. The
# example then runs on a simulated board under the installed tessacq-sim.
#
# Usage: InstallTest.sh BUILD_DIR SOURCE_DIR SONAME HAS_STUDIO [COMPILER_FLAG...]
set -euo pipefail

build=$1 source=$2 soname=$3 hasStudio=$4
shift 4
flags=("$@")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessacq install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=/opt/tessacq
tree="$scratch/dest dir$prefix"

fail() {
    echo "install test: $*" >&2
    exit 1
}

# $(pkg-config ...) escapes blanks with backslashes, which only a second reading by the shell undoes.
compile() {
    local module=$1
    shift
    eval "$(printf '%q ' "$@") $(pkg-config --cflags --libs "$module")"
}

# A binary PNM picture of WIDTH x HEIGHT with SAMPLES bytes a pixel, and nothing more.
check_picture() {
    local path=$1 width=$2 height=$3 samples=$4
    local header="P6"$'\n'"$width $height"$'\n'"255"$'\n'
    [[ $(head -c ${#header} "$path") == "${header%$'\n'}" ]] || fail "$path has a wrong header"
    (($(stat -c %s "$path") == ${#header} + width * height * samples)) || fail "$path has a wrong size"
}

DESTDIR="$scratch/dest dir" cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
    { cat "$scratch/install.log"; fail "cmake --install failed"; }

for file in include/tessacq.h include/tessacq_params.h include/Imavio/Imavio.h lib/libimavio.a \
    lib/pkgconfig/tessacq.pc lib/pkgconfig/imavio.pc bin/tessacq-sim share/doc/Tessacq/examples/tessacq.conf; do
    [[ -f $tree/$file ]] || fail "$file is missing"
done
for pattern in "share/tessacq/hard/*.qpx" "share/tessacq/hard/*.hfm" "share/tessacq/cameras/*.cam"; do
    compgen -G "$tree/$pattern" >/dev/null || fail "nothing matches $pattern"
done

# Programs link against the unversioned name and load the one that the soname gives.
[[ $(readlink "$tree/lib/libTessacq.so") == "$soname" ]] || fail "libTessacq.so does not lead to $soname"
readelf -d "$tree/lib/$soname" | grep -q "(SONAME).*\[$soname\]" || fail "the library lacks the soname $soname"

# The sample configuration names the installed folders, without the DESTDIR.
configuration="$tree/share/doc/Tessacq/examples/tessacq.conf"
for folder in hard cameras; do
    key=$(sed -n "s/^${folder^^}=//p" "$configuration")
    [[ $key == "$prefix/share/tessacq/$folder" ]] || fail "the sample names '$key' for ${folder^^}"
done

if [[ $hasStudio == 1 ]]; then
    [[ -x $tree/bin/TessacqStudio ]] || fail "the studio is missing"
    readelf -d "$tree/bin/TessacqStudio" | grep -q 'R.*PATH.*\[\$ORIGIN/\.\./lib\]' ||
        fail "the studio would not find the installed driver"
    entry="$tree/share/applications/tessacq-studio.desktop"
    [[ -x $tree/bin/$(sed -n 's/^Exec=//p' "$entry") ]] || fail "the desktop entry starts no installed program"
    [[ -f $tree/share/icons/hicolor/scalable/apps/$(sed -n 's/^Icon=//p' "$entry").svg ]] ||
        fail "the desktop entry names no installed icon"
fi

cd "$scratch"
export PKG_CONFIG_PATH="$tree/lib/pkgconfig"
compile tessacq "${CC:-cc}" -std=c99 -Wall -Werror "${flags[@]}" -o "$scratch/grab" "$source/examples/grab.c"
compile imavio "${CXX:-c++}" -std=c++20 -Wall -Werror "${flags[@]}" -o "$scratch/imavio-check" \
    "$source/tests/system/install/ImavioCheck.cpp"
"$scratch/imavio-check" "$scratch"

"$tree/bin/tessacq-sim" --boards wardel "$scratch/grab" 0 VID1 PAL.cam 3 "$scratch/frame.ppm"
check_picture "$scratch/frame.ppm" 768 576 3

# The build tree's own pkg-config files serve too.
PKG_CONFIG_PATH="$build/lib/pkgconfig" compile tessacq "${CC:-cc}" -std=c99 "${flags[@]}" \
    -o "$scratch/grab-in-build" "$source/examples/grab.c"
"$build/bin/tessacq-sim" --boards wardel "$scratch/grab-in-build" 0 VID1 PAL.cam 2 "$scratch/again.ppm"
check_picture "$scratch/again.ppm" 768 576 3
PKG_CONFIG_PATH="$build/lib/pkgconfig" compile imavio "${CXX:-c++}" -std=c++20 "${flags[@]}" \
    -o "$scratch/imavio-check-in-build" "$source/tests/system/install/ImavioCheck.cpp"
mkdir "$scratch/in build"
"$scratch/imavio-check-in-build" "$scratch/in build"
echo "install test: the installed tree builds and runs the example"
