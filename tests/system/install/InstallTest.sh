#!/usr/bin/env bash
# Installs the build as `make install` does, into a scratch DESTDIR whose path has a blank in it and into a
# scratch prefix, and checks what was laid down: RUNPATHs, the private folder, the camera folder, the sample
# configuration, and that the build tree was left as it was. Installing again keeps what users changed in the
# camera folder; uninstalling removes the rest and keeps that folder. Against each tree it builds the example
# and an image-library program with pkg-config alone, and runs the example under that tree's tessacq-sim. The
# example and the README's C build without a warning as C and as C++. The flags of the pkg-config files leave
# the language level to the program, and the image library's headers name the one that they need.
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
prefixTree="$scratch/prefix dir"
parts=(core io display operators convolution)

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

# The loader reads an empty RUNPATH entry, or a relative one, from the current folder.
check_runpaths() {
    local file entry runpath count=0
    while IFS= read -r -d '' file; do
        [[ $(head -c 4 "$file" | tr -d '\0') == $'\x7fELF' ]] || continue
        count=$((count + 1))
        while IFS= read -r runpath; do
            while IFS= read -r entry; do
                [[ $entry == /* || $entry == '$ORIGIN' || $entry == '$ORIGIN/'* ]] ||
                    fail "$file has an empty or relative RUNPATH entry: [$runpath]"
            done < <(tr ':' '\n' <<<"$runpath")
        done < <(readelf -d "$file" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]$/\1/p')
    done < <(find "$@" -type f -print0)
    ((count > 0)) || fail "no ELF file under $*"
}

# The sample configuration names the installed folders (under PREFIX, without the DESTDIR).
check_tree() {
    local tree=$1 prefix=$2
    for file in include/tessacq.h include/tessacq_params.h include/Imavio.h include/Imavio/core/Image.h \
        lib/libimavio.a lib/pkgconfig/tessacq.pc lib/pkgconfig/imavio.pc bin/tessacq-sim bin/tessacq-grab \
        bin/tessacq-modelc lib/tessacq/libTessacqSim.so lib/tessacq/device-host.so \
        share/doc/Tessacq/examples/tessacq.conf; do
        [[ -f $tree/$file ]] || fail "$file is missing"
    done
    # Only tessacq-sim and the simulator's modules look in the private folder.
    [[ ! -e $tree/lib/libTessacqSim.so ]] || fail "the simulator's library lies in the public library folder"
    for pattern in "share/tessacq/hard/*.qpx" "share/tessacq/hard/*.hfm" "var/lib/tessacq/cameras/*.cam"; do
        compgen -G "$tree/$pattern" >/dev/null || fail "nothing matches $pattern"
    done
    [[ ! -e $tree/share/tessacq/cameras ]] || fail "camera files lie in share/, which users cannot update"

    local configuration="$tree/share/doc/Tessacq/examples/tessacq.conf"
    [[ $(sed -n 's/^HARD=//p' "$configuration") == "$prefix/share/tessacq/hard" ]] ||
        fail "the sample names the wrong HARD folder"
    [[ $(sed -n 's/^CAMERAS=//p' "$configuration") == "$prefix/var/lib/tessacq/cameras" ]] ||
        fail "the sample names the wrong CAMERAS folder"

    # Programs link against the unversioned name and load the one that the soname gives.
    [[ $(readlink "$tree/lib/libTessacq.so") == "$soname" ]] || fail "libTessacq.so does not lead to $soname"
    readelf -d "$tree/lib/$soname" | grep -q "(SONAME).*\[$soname\]" || fail "the library lacks the soname $soname"
    check_runpaths "$tree"

    if [[ $hasStudio == 1 ]]; then
        [[ -x $tree/bin/TessacqStudio ]] || fail "the studio is missing"
        readelf -d "$tree/bin/TessacqStudio" | grep -q 'R.*PATH.*\[\$ORIGIN/\.\./lib\]' ||
            fail "the studio would not find the installed driver"
        local entry="$tree/share/applications/tessacq-studio.desktop"
        [[ -x $tree/bin/$(sed -n 's/^Exec=//p' "$entry") ]] || fail "the desktop entry starts no installed program"
        [[ -f $tree/share/icons/hicolor/scalable/apps/$(sed -n 's/^Icon=//p' "$entry").svg ]] ||
            fail "the desktop entry names no installed icon"
    fi
}

# Builds the example and the image-library program with the pkg-config files in FOLDER and nothing else
# (no language level, no include folder), and runs the example under TESSACQ_SIM.
build_and_run() {
    local pkgconfig=$1 sim=$2 name=$3
    mkdir "$scratch/$name"
    PKG_CONFIG_PATH=$pkgconfig compile tessacq "${CC:-cc}" -Wall -Werror "${flags[@]}" \
        -o "$scratch/$name/grab" "$source/examples/grab.c"
    "$sim" --boards wardel "$scratch/$name/grab" 0 VID1 PAL.cam 3 "$scratch/$name/frame.ppm"
    check_picture "$scratch/$name/frame.ppm" 768 576 3

    # The image library's own headers are reached from Imavio.h, never through a part's name on the
    # include path, where another library's headers of that name may come first.
    local folder part includes
    eval "includes=($(PKG_CONFIG_PATH=$pkgconfig pkg-config --cflags-only-I imavio))"
    ((${#includes[@]})) || fail "imavio.pc names no include folder"
    for folder in "${includes[@]#-I}"; do
        [[ -f $folder/Imavio.h ]] || fail "imavio.pc names $folder, which has no Imavio.h"
        for part in "${parts[@]}"; do
            [[ ! -e $folder/$part ]] || fail "imavio.pc puts $folder, with $part/ in it, on the include path"
        done
    done
    # It is built at a later level than the library's own, which imavio.pc must leave as the program chose it,
    # and links with what imavio.pc gives alone.
    local level
    level=$(echo __cplusplus | "${CXX:-c++}" -std=c++23 -E -P -x c++ - | tail -n 1)
    PKG_CONFIG_PATH=$pkgconfig compile imavio "${CXX:-c++}" -std=c++23 -DREQUESTED_CPLUSPLUS="$level" \
        -I"$scratch/shadow" -Wall -Werror "${flags[@]}" \
        -o "$scratch/$name/imavio-check" "$source/tests/system/install/ImavioCheck.cpp"
    "$scratch/$name/imavio-check" "$scratch/$name"
}

# Below C++20 each public header of the image library either builds, or fails first with the message that
# names the standard, before anything else that the compiler cannot parse at that level.
check_language_level() {
    local include=$1 header first
    while IFS= read -r -d '' header; do
        first=$(echo "#include \"${header#"$include"/}\"" |
            "${CXX:-c++}" -std=c++17 -fsyntax-only -Wfatal-errors -x c++ -I"$include" - 2>&1 | grep -m 1 ' error: ' || true)
        [[ -z $first || $first == *"needs C++20: compile with -std=c++20"* ]] ||
            fail "${header#"$include"/} fails below C++20 without saying that it needs C++20: $first"
    done < <(find "$include/Imavio.h" "$include/Imavio" -name '*.h' -print0)
    echo '#include <Imavio.h>' | "${CXX:-c++}" -std=c++17 -fsyntax-only -x c++ -I"$include" - 2>/dev/null &&
        fail "Imavio.h builds below C++20"
    return 0
}

# Writes each ```c block of the Markdown files into FOLDER as a program of its own: a block without a main()
# becomes the body of one, after its #include lines. Prints how many it wrote.
extract_c_blocks() {
    local folder=$1
    shift
    awk -v folder="$folder" '
        /^```c$/ { inside = 1; head = ""; body = ""; next }
        inside && /^```$/ {
            inside = 0
            file = sprintf("%s/snippet%d.c", folder, ++count)
            printf "/* from %s */\n%s", FILENAME, head >file
            if (body ~ /main\(/)
                printf "%s", body >file
            else
                printf "int main(void)\n{\n%s    return 0;\n}\n", body >file
            close(file)
            next
        }
        inside && /^#/ { head = head $0 "\n"; next }
        inside { body = body "    " $0 "\n" }
        END { print count + 0 }
    ' "$@"
}

# The example and the C that the README and docs/ show build without a warning against the pkg-config files
# in FOLDER, as C11 and as C++ at the compiler's own language level, with the flags of both libraries, as a
# program that uses both is built.
build_documented_lines() {
    local pkgconfig=$1 out="$scratch/documented" program name
    mkdir "$out"
    (($(extract_c_blocks "$out" "$source/README.md" "$source"/docs/*.md) > 0)) || fail "the README shows no C"
    for program in "$source"/examples/*.c "$out"/snippet*.c; do
        name=$(basename "$program" .c)
        # As on a system whose linker records every library that it is given, unless told otherwise.
        PKG_CONFIG_PATH=$pkgconfig compile "tessacq imavio" "${CC:-cc}" -std=c11 -O2 -Wall -Wextra -Werror "${flags[@]}" \
            -Wl,--no-as-needed -o "$out/$name-c" "$program" 2>"$out/$name-c.log" ||
            { cat "$out/$name-c.log" >&2; fail "${program#"$source"/} does not build as C11 without a warning"; }
        ! readelf -d "$out/$name-c" | grep -qE 'NEEDED.*\[lib(hwy|jpeg|X11)\.' ||
            fail "${program#"$source"/} needs the image library's dependencies without calling into it"
        PKG_CONFIG_PATH=$pkgconfig compile "tessacq imavio" "${CXX:-c++}" -O2 -Wall -Wextra -Werror "${flags[@]}" \
            -o "$out/$name-c++" -x c++ "$program" -x none 2>"$out/$name-c++.log" ||
            { cat "$out/$name-c++.log" >&2; fail "${program#"$source"/} does not build as C++ without a warning"; }
    done
}

# A folder of headers with the names of the image library's, each of which fails the build.
for header in "$source"/libs/Imavio/Sources/Qel/*/*.h; do
    part=$(basename "$(dirname "$header")")
    mkdir -p "$scratch/shadow/$part"
    echo "#error another library's header stood in for the image library's" >"$scratch/shadow/$part/${header##*/}"
done

# Installing writes nothing into the build tree, not even the list of installed files.
find "$build" -maxdepth 1 -name 'install_manifest*' -delete
DESTDIR="$scratch/dest dir" PREFIX=$prefix "$source/scripts/install" "$build" >"$scratch/install.log" ||
    { cat "$scratch/install.log"; fail "installing into a DESTDIR failed"; }
PREFIX=$prefixTree "$source/scripts/install" "$build" >"$scratch/install.log" ||
    { cat "$scratch/install.log"; fail "installing into a prefix failed"; }
! compgen -G "$build/install_manifest*" >/dev/null || fail "installing wrote its list of files into $build"

check_tree "$tree" "$prefix"
check_tree "$prefixTree" "$prefixTree"
check_runpaths "$build/bin" "$build/lib"

# Under /usr the local state lies in /var, and the sample says so; the installed simulator finds it there.
usrTree="$scratch/usr dest"
DESTDIR=$usrTree PREFIX=/usr "$source/scripts/install" "$build" >"$scratch/install.log" ||
    { cat "$scratch/install.log"; fail "installing under /usr into a DESTDIR failed"; }
compgen -G "$usrTree/var/lib/tessacq/cameras/*.cam" >/dev/null || fail "under /usr, no camera file is in /var/lib"
[[ ! -e $usrTree/usr/var ]] || fail "under /usr, the local state went to /usr/var"
[[ $(sed -n 's/^CAMERAS=//p' "$usrTree/usr/share/doc/Tessacq/examples/tessacq.conf") == /var/lib/tessacq/cameras ]] ||
    fail "under /usr, the sample names the wrong CAMERAS folder"
"$usrTree/usr/bin/tessacq-sim" --boards= sh -c 'test -f "$TESSACQ_ROOT/opt/tessacq/cameras/PAL.cam"' ||
    fail "the simulator installed under /usr does not find the camera files in /var/lib"

# Installing again creates what is missing and leaves what the users changed: a camera file that the studio
# updated, a folder opened to a group, and a file that is gone comes back.
cameras="$prefixTree/var/lib/tessacq/cameras"
chmod u+w "$cameras/Halvern/FreeRun640.cam"
echo "updated by a user" >"$cameras/Halvern/FreeRun640.cam"
chmod g+w "$cameras" "$cameras/Halvern"
rm -f "$cameras/PAL.cam"
PREFIX=$prefixTree "$source/scripts/install" "$build" >"$scratch/install.log" ||
    { cat "$scratch/install.log"; fail "installing into a prefix again failed"; }
[[ $(cat "$cameras/Halvern/FreeRun640.cam") == "updated by a user" ]] || fail "installing again replaced a user's camera file"
[[ $(stat -c %a "$cameras/Halvern/FreeRun640.cam" "$cameras" "$cameras/Halvern" | tr '\n' ' ') == "644 775 775 " ]] ||
    fail "installing again changed the mode of a user's camera file or folder"
[[ $(stat -c %a "$cameras/PAL.cam") == 444 ]] || fail "installing again did not bring back a missing camera file, read-only"

# Without a build there is nothing to install, and the message says what to run first.
mkdir "$scratch/unbuilt"
if PREFIX="$scratch/nowhere" "$source/scripts/install" "$scratch/unbuilt" 2>"$scratch/unbuilt.log"; then
    fail "installing an empty build tree succeeded"
fi
grep -q "Run 'make' first" "$scratch/unbuilt.log" || fail "installing nothing does not say what to run first"
[[ ! -e $scratch/nowhere ]] || fail "installing an empty build tree installed something"

# ldconfig runs when root installs into a folder of the loader's own, without DESTDIR, and only then.
# This ldconfig counts as the loader's the folders named in $scratch/loader-folders.
cat >"$scratch/ldconfig" <<EOF
#!/bin/sh
if [ "\$*" = "-v -N -X" ]; then sed 's/\$/:/' "$scratch/loader-folders"; else echo "\$*" >>"$scratch/ldconfig-runs"; fi
EOF
chmod +x "$scratch/ldconfig"
ldconfig_runs() {
    local folders=$1 destdir=$2
    rm -f "$scratch/ldconfig-runs"
    echo "$folders" >"$scratch/loader-folders"
    DESTDIR=$destdir PREFIX="$scratch/system" LDCONFIG="$scratch/ldconfig" "$source/scripts/install" "$build" \
        >"$scratch/install.log" || { cat "$scratch/install.log"; fail "installing into $scratch/system failed"; }
    [[ -f $scratch/ldconfig-runs ]] && echo yes || echo no
}
asRoot=$( ((EUID == 0)) && echo yes || echo no)
[[ $(ldconfig_runs "/usr/lib"$'\n'"$scratch/system/lib" "") == "$asRoot" ]] ||
    fail "ldconfig did not run as it should after an install into the loader's folders (as root: $asRoot)"
[[ $(ldconfig_runs "$scratch/system/lib" "$scratch/staged") == no ]] || fail "ldconfig ran for a DESTDIR install"
[[ $(ldconfig_runs "/usr/lib" "") == no ]] || fail "ldconfig ran for a folder that the loader does not search"

# The entries under FOLDER, one a line, without what lies in the folder KEPT below it.
entries_outside() {
    local folder=$1 kept=$2
    (cd "$folder" && find . -path "./$kept/*" -prune -o -print | sort)
}

# The command that the uninstall logged in LOG to remove the camera files as well.
removal_command() {
    sed -n 's/^uninstall: to remove them as well: //p' "$1"
}

# Uninstalling removes what installing put there, and the folders that it made once they are empty; it
# keeps the camera files' state, a file that a user put under the prefix, and a folder that was there before.
check_uninstall() {
    local prefix="$scratch/uninstalled prefix" destdir="$scratch/uninstalled dest"
    local state="$prefix/var/lib/tessacq" log="$scratch/uninstall.log"
    mkdir -p "$prefix/share/applications"
    PREFIX=$prefix "$source/scripts/install" "$build" >"$scratch/install.log" ||
        { cat "$scratch/install.log"; fail "installing before uninstalling failed"; }
    echo "a user's note" >"$prefix/share/tessacq/note.txt"
    chmod u+w "$state/cameras/PAL.cam"
    echo "updated by a user" >"$state/cameras/PAL.cam"
    PREFIX=$prefix "$source/scripts/install" --uninstall "$build" >"$log" || { cat "$log"; fail "uninstalling failed"; }

    local expected
    expected=$(printf '%s\n' . ./share ./share/applications ./share/tessacq ./share/tessacq/note.txt ./var ./var/lib \
        ./var/lib/tessacq | sort)
    [[ $(entries_outside "$prefix" var/lib/tessacq) == "$expected" ]] ||
        fail "uninstalling left other than the state, a user's file and a folder that was there before:" \
            "$(entries_outside "$prefix" var/lib/tessacq | tr '\n' ' ')"
    [[ $(cd "$state/cameras" && find . | sort) == $(cd "$build/share/tessacq/cameras" && find . | sort) ]] ||
        fail "uninstalling did not keep the camera folder whole"
    [[ $(cat "$state/cameras/PAL.cam") == "updated by a user" ]] || fail "uninstalling changed a user's camera file"
    { grep -qF "kept $state" "$log" && grep -qF "rm -rf '$state'" "$log"; } ||
        fail "uninstalling does not say that it kept the camera files and how to remove them"
    # The command that it gives takes the folders that the install made for them too.
    bash -c "$(removal_command "$log")" || fail "the command that uninstalling gives to remove the camera files failed"
    [[ $(entries_outside "$prefix" none) == $(printf '%s\n' . ./share ./share/applications ./share/tessacq \
        ./share/tessacq/note.txt | sort) ]] ||
        fail "the command that uninstalling gives left other than a user's file and a folder that was there before:" \
            "$(entries_outside "$prefix" none | tr '\n' ' ')"

    PREFIX=$prefix "$source/scripts/install" --uninstall "$build" >"$log" ||
        { cat "$log"; fail "uninstalling again failed"; }
    grep -q "nothing that .* installs was under" "$log" || fail "uninstalling again does not say that nothing was there"

    # Under /usr the state lies in /var. Without the list of the folders that installing made, the folders
    # of Tessacq's own go, and the others stay.
    DESTDIR=$destdir PREFIX=/usr "$source/scripts/install" "$build" >"$scratch/install.log" ||
        { cat "$scratch/install.log"; fail "installing under /usr into a DESTDIR failed"; }
    DESTDIR=$destdir PREFIX=/usr "$source/scripts/install" --uninstall "$build" >"$log" ||
        { cat "$log"; fail "uninstalling from /usr in a DESTDIR failed"; }
    [[ $(entries_outside "$destdir" var/lib/tessacq) == $(printf '%s\n' . ./var ./var/lib ./var/lib/tessacq) ]] ||
        fail "uninstalling from /usr left more than /var/lib/tessacq:" \
            "$(entries_outside "$destdir" var/lib/tessacq | tr '\n' ' ')"
    bash -c "$(removal_command "$log")" || fail "the command that uninstalling from /usr gives failed"
    [[ $(entries_outside "$destdir" none) == . ]] ||
        fail "the command that uninstalling from /usr gives left: $(entries_outside "$destdir" none | tr '\n' ' ')"
    DESTDIR=$destdir PREFIX=/usr "$source/scripts/install" "$build" >"$scratch/install.log" ||
        { cat "$scratch/install.log"; fail "installing under /usr into a DESTDIR again failed"; }
    rm "$destdir/usr/lib/tessacq/installed-folders"
    DESTDIR=$destdir PREFIX=/usr "$source/scripts/install" --uninstall "$build" >"$log" ||
        { cat "$log"; fail "uninstalling without the list of made folders failed"; }
    [[ -d $destdir/usr/bin && -d $destdir/usr/include && ! -e $destdir/usr/include/Imavio &&
        ! -e $destdir/usr/lib/tessacq && ! -e $destdir/usr/share/tessacq && ! -e $destdir/usr/share/doc/Tessacq ]] ||
        fail "uninstalling without the list of made folders removed other folders than Tessacq's, or left its own"
    [[ -z $(find "$destdir/usr" -type f -o -type l) ]] ||
        fail "uninstalling without the list of made folders left files"

    # ldconfig runs after an uninstall from the loader's folders as after an install there: as root only.
    rm -f "$scratch/ldconfig-runs"
    echo "$scratch/system/lib" >"$scratch/loader-folders"
    PREFIX="$scratch/system" LDCONFIG="$scratch/ldconfig" "$source/scripts/install" --uninstall "$build" >"$log" ||
        { cat "$log"; fail "uninstalling from $scratch/system failed"; }
    [[ $([[ -f $scratch/ldconfig-runs ]] && echo yes || echo no) == "$asRoot" ]] ||
        fail "ldconfig did not run as it should after an uninstall from the loader's folders (as root: $asRoot)"

    if PREFIX=$prefix "$source/scripts/install" --uninstall "$scratch/unbuilt" 2>"$scratch/unbuilt.log"; then
        fail "uninstalling with an empty build tree succeeded"
    fi
    grep -q "Run 'make' first" "$scratch/unbuilt.log" ||
        fail "uninstalling with nothing built does not say what to run first"
}
check_uninstall

build_and_run "$tree/lib/pkgconfig" "$tree/bin/tessacq-sim" destdir
build_and_run "$prefixTree/lib/pkgconfig" "$prefixTree/bin/tessacq-sim" prefix
# The build tree's own pkg-config files serve too.
build_and_run "$build/lib/pkgconfig" "$build/bin/tessacq-sim" "in build"

# What the documentation shows builds clean for C and C++ programs alike.
build_documented_lines "$prefixTree/lib/pkgconfig"
check_language_level "$prefixTree/include"

echo "install test: the installed trees build and run the example (${SECONDS} s)"
