#!/usr/bin/env bash
# The studio's tests on a machine where Tessacq is installed, whose loader then finds libTessacq.so by name
# through its cache. In a private mount namespace, a loader cache of the test's own, which holds the build's
# library as well as the machine's, stands in for /etc/ld.so.cache. The tests that need no driver, or one
# of their own, pass there as they do elsewhere, and in their usual time.
#
# It needs root, or user namespaces, for the mount. Without either it says so, with what unshare gave as the
# cause, and counts as skipped (77).
#
# Usage: InstalledLibraryTest.sh BUILD_DIR     (UNSHARE names the unshare to run, for tests)
set -euo pipefail

build=$1
usualSeconds=60
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessacq installed.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "installed-library test: $*" >&2
    exit 1
}

unshare=${UNSHARE:-unshare}
# What unshare says on its error stream names the cause: no privilege, a kernel or a sysctl that refuses user
# namespaces, or a chroot or container, which refuses them whatever the sysctl.
if "$unshare" --mount true 2>"$scratch/mount.err"; then
    namespace=("$unshare" --mount --propagation private)
elif "$unshare" --user --map-root-user --mount true 2>"$scratch/user.err"; then
    namespace=("$unshare" --user --map-root-user --mount --propagation private)
else
    said() { tr '\n' ' ' <"$1" | sed 's/^unshare: //; s/ *$//'; }
    echo "installed-library test: skipped, since it can make no private mount namespace here." \
        "unshare --mount: $(said "$scratch/mount.err");" \
        "unshare --user --map-root-user --mount: $(said "$scratch/user.err")." \
        "It needs root, or user namespaces for an ordinary user, which a kernel may turn off" \
        "(sysctl kernel.unprivileged_userns_clone or user.max_user_namespaces) and a chroot refuses." >&2
    exit 77
fi

ldconfig=$(command -v ldconfig || echo /sbin/ldconfig)
# -X: the build's library folder stays as it is.
"$ldconfig" -X -C "$scratch/ld.so.cache" "$build/lib" || fail "cannot make a loader cache"
chmod a+r "$scratch/ld.so.cache"

"${namespace[@]}" bash -euo pipefail -c '
    build=$1 cache=$2 ldconfig=$3 usualSeconds=$4
    mount --bind "$cache" /etc/ld.so.cache
    "$ldconfig" -p | grep -q "^[[:space:]]*libTessacq\.so (.* => $build/lib/libTessacq\.so$" ||
        { echo "installed-library test: the loader does not find libTessacq.so of the build by name" >&2; exit 1; }
    run() {
        local started=$SECONDS
        timeout --kill-after=5 "$usualSeconds" "$@" ||
            { echo "installed-library test: failed, or took more than $usualSeconds s: $*" >&2; exit 1; }
        echo "installed-library test: $1 passed in $((SECONDS - started)) s"
    }
    run "$build/tests/bin/studio_foundation_tests"
    run "$build/tests/bin/studio_program_tests" --gtest_filter=StudioProgramTest.WithoutTheDriverTheStudioSaysSoAndEnds
' bash "$build" "$scratch/ld.so.cache" "$ldconfig" "$usualSeconds"
