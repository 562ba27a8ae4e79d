#!/usr/bin/env bash
# The usual order on a machine: a user builds with `make`, root installs with `make install`, and the user
# goes on building. Runs on a private copy of the sources, as `nobody` when started by root (otherwise as
# the caller, who then installs too), and checks that installing, and uninstalling, left every file of the copy
# as it was.
#
# The build takes a few minutes from nothing; with the shared compiler cache of the suite's own build,
# which the user reads and never writes, about one at full width.
#
# Usage: UserBuildTest.sh SOURCE_DIR
set -euo pipefail

source=$1

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessacq user build.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
copy="$scratch/tessacq"

fail() {
    echo "user build test: $*" >&2
    exit 1
}

as_user=()
if ((EUID == 0)); then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
user=$("${as_user[@]}" id -un)

mkdir "$copy" "$scratch/home" "$scratch/ccache-temp"
tar -C "$source" --exclude=./build --exclude=./.git -c . | tar -C "$copy" -x
chown -R "$user:" "$copy" "$scratch/home" "$scratch/ccache-temp"

# Whatever this user may read of the compiler cache, read only.
cache=()
cacheDir=$(ccache -k cache_dir 2>/dev/null || true)
if [[ -n $cacheDir ]] && "${as_user[@]}" test -r "$cacheDir" -a -x "$cacheDir"; then
    cache=(CCACHE_DIR="$cacheDir" CCACHE_READONLY=1 CCACHE_TEMPDIR="$scratch/ccache-temp")
else
    cache=(CCACHE_DISABLE=1)
fi
as_builder() {
    "${as_user[@]}" env -i PATH="$PATH" HOME="$scratch/home" "${cache[@]}" ${JOBS:+JOBS=$JOBS} "$@"
}

# Every file of the copy, with its owner and time of change.
snapshot() {
    find "$copy" -printf '%p %u %C@\n' | sort
}

start=$SECONDS
# Before anything is built, installing says what to run first, and makes nothing.
if make -C "$copy" install PREFIX="$scratch/early" >"$scratch/early.log" 2>&1; then
    fail "make install succeeded before anything was built"
fi
grep -q "Run 'make' first" "$scratch/early.log" || { cat "$scratch/early.log"; fail "make install does not say what to run first"; }
[[ ! -e $copy/build && ! -e $scratch/early ]] || fail "make install wrote something with nothing built"

as_builder make -C "$copy" build >"$scratch/build.log" 2>&1 || { tail -30 "$scratch/build.log"; fail "the user's build failed"; }
built=$SECONDS

snapshot >"$scratch/before"
make -C "$copy" install PREFIX="$scratch/prefix" >"$scratch/install.log" 2>&1 ||
    { tail -30 "$scratch/install.log"; fail "make install failed"; }
snapshot >"$scratch/after"
diff "$scratch/before" "$scratch/after" >&2 || fail "make install changed the build tree or the sources"
[[ -x $scratch/prefix/bin/tessacq-grab ]] || fail "make install installed no tessacq-grab"

# Root's uninstall too leaves the copy as it was, and under the prefix only the camera files.
make -C "$copy" uninstall PREFIX="$scratch/prefix" >"$scratch/uninstall.log" 2>&1 ||
    { tail -30 "$scratch/uninstall.log"; fail "make uninstall failed"; }
snapshot >"$scratch/after"
diff "$scratch/before" "$scratch/after" >&2 || fail "make uninstall changed the build tree or the sources"
[[ $(cd "$scratch/prefix" && find . -maxdepth 3 | sort | tr '\n' ' ') == ". ./var ./var/lib ./var/lib/tessacq " ]] ||
    fail "make uninstall left more than the camera files"

as_builder make -C "$copy" build >"$scratch/rebuild.log" 2>&1 ||
    { tail -30 "$scratch/rebuild.log"; fail "the user's second build failed"; }
echo "user build test: $user built, root installed, $user built again;" \
    "the first build took $((built - start)) s, the whole test $((SECONDS - start)) s"
