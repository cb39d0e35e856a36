# shellcheck shell=bash
# Sourced by the checks that package the project as Debian does (distributions, cross-builds),
# after common.sh: the source tarball, and the throwaway debian/ folder that a distribution would
# keep of its own, which make a Debian source package together.

# Makes the source tarball of the tree (cmake's dist target, without its check) and names it.
make_tarball() {
    local version
    version=$(dpkg-parsechangelog -l docs/changelog -S Version)
    { cmake --preset dist && cmake --build --preset dist --target dist; } >/dev/null ||
        fail "the dist target does not make the source tarball"
    echo "build/dist/rotation-$version.tar.xz"
}

# Makes the Debian source package, in format 3.0 (quilt), in the folder named: the tarball named,
# byte for byte, as rotation_<version>.orig.tar.xz, unpacked into rotation-<version>/ with the
# debian/ folder added, then packed again by dpkg-source. Builds then run in that folder.
source_package() {
    local tarball=$1 folder=$2 version
    version=$(dpkg-parsechangelog -l docs/changelog -S Version)
    mkdir -p "$folder"
    cp "$tarball" "$folder/rotation_$version.orig.tar.xz"
    tar -C "$folder" -xf "$folder/rotation_$version.orig.tar.xz"
    write_debian "$folder/rotation-$version"
    (cd "$folder" && dpkg-source -b "rotation-$version") || fail "dpkg-source cannot make the source package"
    local listed
    listed=$(grep -F " rotation_$version.orig.tar.xz" "$folder/rotation_$version-1.dsc")
    grep -q "^ $(sha256sum <"$tarball" | cut -d' ' -f1) " <<<"$listed" ||
        fail "the source package's orig.tar.xz is not the tarball $tarball"
}

# A minimal debian/ in the tree named, as a distribution keeps its own: debhelper compat 13,
# dh with CMake, all hardening, and nothing that overrides any step.
write_debian() {
    local version
    version=$(dpkg-parsechangelog -l docs/changelog -S Version)
    mkdir -p "$1/debian/source"
    cat >"$1/debian/control" <<EOF
Source: rotation
Section: utils
Priority: optional
Maintainer: The rotation developers <rotation@example.org>
Build-Depends: debhelper-compat (= 13), cmake, gettext, qtbase5-dev, locales <!nocheck>
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: rotation
Architecture: any
Depends: \${shlibs:Depends}, \${misc:Depends}
Description: print the power profile of one rotation
 rotation prints the power profile of one rotation of 320 angle units with
 a peak power of 100, one row per angle unit, then idles until it is ended.
EOF
    cat >"$1/debian/rules" <<'EOF'
#!/usr/bin/make -f
export DEB_BUILD_MAINT_OPTIONS = hardening=+all

%:
	dh $@ --buildsystem=cmake
EOF
    chmod +x "$1/debian/rules"
    cat >"$1/debian/changelog" <<EOF
rotation ($version-1) unstable; urgency=medium

  * Packaged from upstream as it is.

 -- The rotation developers <rotation@example.org>  $(dpkg-parsechangelog -l docs/changelog -S Date)
EOF
    cat >"$1/debian/copyright" <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: rotation

Files: *
Copyright: 2026 The rotation developers
License: Expat
$(sed -e '1,/^Copyright/d' -e 's/^$/./' -e 's/^/ /' LICENSE)
EOF
    echo '3.0 (quilt)' >"$1/debian/source/format"
    # autopkgtest: the project's own test of the program, built from the source package and run
    # against the installed one.
    mkdir -p "$1/debian/tests"
    cat >"$1/debian/tests/control" <<'EOF'
Tests: installed-program
Depends: @, @builddeps@
EOF
    cat >"$1/debian/tests/installed-program" <<'EOF'
#!/bin/sh
set -e
cmake -S . -B "$AUTOPKGTEST_TMP/build"
cmake --build "$AUTOPKGTEST_TMP/build" --target tst_program -j "$(nproc)"
ROTATION_PROGRAM=/usr/bin/rotation "$AUTOPKGTEST_TMP/build/tests/tst_program"
EOF
    chmod +x "$1/debian/tests/installed-program"
}
