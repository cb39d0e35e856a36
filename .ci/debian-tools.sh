# shellcheck shell=bash
# codename is common.sh's, which the checks source first.
# shellcheck disable=SC2154
# Sourced by .ci/package and .ci/cross-builds, after common.sh: Debian's own tools, run as Debian
# runs them on every upload. sbuild builds a source package in a clean chroot, so that a build
# dependency left out fails; autopkgtest tests the installed package; piuparts installs and purges
# packages in a minimal root and finds anything left behind. They install packages and make
# users, so the checks that run them run only in a throwaway root.

# Copies into the file named a tarball of a fresh root of this machine's release, of the variant
# named (buildd, minbase), that mmdebstrap made from the mirror that apt uses here (root_image).
# The packages that this root has downloaded serve mmdebstrap, and what it downloads stays for the
# next run. The mirror serves testing as a snapshot whose Release file may be past its Valid-Until
# date. dpkg need not sync in a root that is thrown away.
root_tarball() {
    local variant=$1 file=$2 release_file
    release_file=$(find /var/lib/apt/lists -maxdepth 1 -name "*_dists_${codename}_InRelease" -o -name "*_dists_${codename}_Release" | head -n 1)
    [ -n "$release_file" ] || fail "apt has no Release file of $codename: apt-get update first"
    # shellcheck disable=SC2016 # expanded by the shell that runs each hook
    root_image "$codename-$variant" "$release_file" "$codename" "$(scripts/debian-mirror)" "$file" \
        --quiet --mode=root --variant="$variant" --aptopt='Acquire::Check-Valid-Until "false"' \
        --dpkgopt=force-unsafe-io \
        -- --setup-hook='mkdir -p "$1/var/cache/apt/archives" && mount --bind /var/cache/apt/archives "$1/var/cache/apt/archives"' \
        --customize-hook='umount "$1/var/cache/apt/archives"'
}

# The user that sbuild runs as: its unshare mode maps the chroot's users to the user's subordinate
# ids, which useradd gives. sbuild takes the chroot named for the changelog's distribution,
# unstable, as uploads name it: here a root of this machine's release, taken once for all the
# builds of a check, before they start.
sbuild_user=rotation-builder
sbuild_ready() {
    id "$sbuild_user" >/dev/null 2>&1 || useradd --create-home "$sbuild_user"
    local chroot
    chroot=$(eval echo "~$sbuild_user")/.cache/sbuild/unstable-$(dpkg --print-architecture).tar
    [ -f "$chroot" ] && return
    mkdir -p "$(dirname "$chroot")"
    root_tarball buildd "$chroot"
    chown -R "$sbuild_user:" "$(dirname "$chroot")"
}

# Usage: sbuild_run <folder> <.dsc> <sbuild option>...
# Builds the source package named with sbuild, as its user, in a folder of its own that it may
# read and write; what it made, the packages and its log (the .build file), go to the folder
# named. Several may run at once, each in a chroot of its own. sbuild's own lintian, piuparts and
# autopkgtest stay off: the check runs each on what sbuild made, with its own options. Where
# sbuild fails, CMake's errors (which lie above the CMakeCache.txt that debhelper dumps) and the
# log's end are shown.
sbuild_run() {
    local folder=$1 dsc=$2 work given status=0
    shift 2
    work=$(mktemp -d)
    chmod 755 "$work"
    dcmd cp "$dsc" "$work/"
    chown -R "$sbuild_user:" "$work"
    given=$(ls "$work")
    # su takes options up to its "--", and passes what follows the user on to the shell.
    timeout 1800 su --shell /bin/sh --command 'cd "$1" && shift && exec sbuild --chroot-mode=unshare \
        --dist=unstable --no-run-lintian --no-run-piuparts --no-run-autopkgtest "$@"' \
        -- "$sbuild_user" sbuild "$work" "$@" "${dsc##*/}" >/dev/null || status=$?
    mkdir -p "$folder"
    comm -13 <(echo "$given") <(ls "$work") | sed "s|^|$work/|" | xargs -r cp -t "$folder/"
    rm -rf "$work"
    if [ "$status" -ne 0 ]; then
        grep -A 12 '^CMake Error' "$folder"/*.build 2>/dev/null || true
        tail -n 60 "$folder"/*.build 2>/dev/null || true
    fi
    return "$status"
}

# autopkgtest on the throwaway root itself: the tests of the source package named (its .dsc), on
# the packages named.
autopkgtest_run() {
    local output status=0
    output=$(mktemp -d)
    timeout 1800 autopkgtest --output-dir "$output" "$@" -- null || status=$?
    rm -rf "$output"
    return "$status"
}

# A minimal root of this machine's release for piuparts, taken once for all the calls of a check,
# before they start.
piuparts_ready() {
    piuparts_base=$(mktemp -d)
    at_exit "rm -rf '$piuparts_base'"
    root_tarball minbase "$piuparts_base/minbase.tar"
}

# Usage: piuparts_run <log> <package>...
# piuparts on the packages named, which installs and purges them in the minimal root; its log goes
# to the file named. Several may run at once.
piuparts_run() {
    local log=$1 status=0
    shift
    timeout 1800 piuparts --basetgz="$piuparts_base/minbase.tar" --distribution="$codename" \
        --mirror="$(scripts/debian-mirror)" "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then grep -E 'INFO: PASS:' "$log"; else tail -n 60 "$log"; fi
    return "$status"
}
