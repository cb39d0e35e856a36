# shellcheck shell=bash
# Sourced by .ci/distributions, .ci/cross-builds and .ci/package, after common.sh (and
# debian-dir.sh where a source package is built): Debian's own tools, run as Debian runs them on
# every upload. sbuild builds a source package in a clean chroot, so that a build dependency left
# out fails; autopkgtest tests the installed package; piuparts installs and purges packages in a
# minimal root and finds anything left behind. They install packages and make users, so they run
# only in a throwaway root (CI's).

# The packages of these tools, which the root of a check that sources this file may come with.
# shellcheck disable=SC2034 # for the sourcing checks
debian_tools=(sbuild mmdebstrap uidmap autopkgtest piuparts)

# Copies into the file named a tarball of a fresh root of this machine's release, of the variant
# named (buildd, minbase), that mmdebstrap made from the mirror that apt uses here (root_image).
# The packages that this root has downloaded serve mmdebstrap, and what it downloads stays for the
# next run. The mirror serves testing as a snapshot whose Release file may be past its Valid-Until
# date. dpkg need not sync in a root that is thrown away.
root_tarball() {
    local variant=$1 file=$2 codename release
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    release=$(find /var/lib/apt/lists -maxdepth 1 -name "*_dists_${codename}_InRelease" -o -name "*_dists_${codename}_Release" | head -n 1)
    [ -n "$release" ] || fail "apt has no Release file of $codename: apt-get update first"
    # shellcheck disable=SC2016 # expanded by the shell that runs each hook
    root_image "$codename-$variant" "$release" "$codename" "$(scripts/debian-mirror)" "$file" \
        --quiet --mode=root --variant="$variant" --aptopt='Acquire::Check-Valid-Until "false"' \
        --dpkgopt=force-unsafe-io \
        -- --setup-hook='mkdir -p "$1/var/cache/apt/archives" && mount --bind /var/cache/apt/archives "$1/var/cache/apt/archives"' \
        --customize-hook='umount "$1/var/cache/apt/archives"'
}

# The user that sbuild runs as: its unshare mode maps the chroot's users to the user's subordinate
# ids, which useradd gives.
sbuild_user=rotation-builder
sbuild_ready() {
    need sbuild mmdebstrap uidmap
    id "$sbuild_user" >/dev/null 2>&1 || useradd --create-home "$sbuild_user"
    # sbuild takes the chroot named for the changelog's distribution, unstable, as uploads name
    # it: here a root of this machine's release, taken once for all the builds of a check.
    local chroot
    chroot=$(eval echo "~$sbuild_user")/.cache/sbuild/unstable-$(dpkg --print-architecture).tar
    [ -f "$chroot" ] && return
    mkdir -p "$(dirname "$chroot")"
    root_tarball buildd "$chroot"
    chown -R "$sbuild_user:" "$(dirname "$chroot")"
}

# Runs sbuild, with the options named, on the source package in the folder named: the packages
# and sbuild's log, its .build file, go beside the source package. sbuild's own lintian,
# piuparts and autopkgtest stay off: the caller runs each on what sbuild made, with its own
# options.
sbuild_run() {
    local folder=$1 version
    shift
    version=$(dpkg-parsechangelog -l docs/changelog -S Version)
    sbuild_ready
    chmod 755 "$(dirname "$folder")"
    chown -R "$sbuild_user:" "$folder"
    # su takes options up to its "--", and passes what follows the user on to the shell.
    timeout 1800 su --shell /bin/sh --command 'cd "$1" && shift && exec sbuild --chroot-mode=unshare \
        --dist=unstable --no-run-lintian --no-run-piuparts --no-run-autopkgtest "$@"' \
        -- "$sbuild_user" sbuild "$folder" "$@" "rotation_$version-1.dsc" >/dev/null
}

# Shows why the build whose sbuild log is named failed: CMake's errors, which lie above the
# CMakeCache.txt that debhelper dumps after them, and the log's end.
sbuild_failure() {
    grep -A 12 '^CMake Error' "$1" || true
    tail -n 60 "$1"
}

# Builds the source package in the folder named, with sbuild: source and binary packages.
sbuild_package() {
    local folder=$1 log
    log=$folder/rotation_$(dpkg-parsechangelog -l docs/changelog -S Version)-1_$(dpkg --print-architecture).build
    sbuild_run "$folder" --source || { sbuild_failure "$log"; fail "sbuild fails"; }
    grep -E '^(Status|Install-Time|Build-Time|Package-Time):' "$log"
}

# autopkgtest on the throwaway root itself, with the packages of the .changes named.
autopkgtest_package() {
    need autopkgtest
    local output
    output=$(mktemp -d)
    at_exit "rm -rf '$output'"
    timeout 1800 autopkgtest --output-dir "$output" "$1" -- null || fail "autopkgtest fails"
}

# piuparts on the packages named, in a minimal root of this machine's release, taken once for all
# the calls of a check.
piuparts_base=
piuparts_packages() {
    need piuparts mmdebstrap
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    if [ -z "$piuparts_base" ]; then
        piuparts_base=$(mktemp -d)
        at_exit "rm -rf '$piuparts_base'"
        root_tarball minbase "$piuparts_base/minbase.tar"
    fi
    timeout 1800 piuparts --basetgz="$piuparts_base/minbase.tar" --distribution="$codename" \
        --mirror="$(scripts/debian-mirror)" "$@" >"$piuparts_base/piuparts.log" 2>&1 ||
        { tail -n 60 "$piuparts_base/piuparts.log"; fail "piuparts fails"; }
    grep -E 'INFO: PASS:' "$piuparts_base/piuparts.log"
}
