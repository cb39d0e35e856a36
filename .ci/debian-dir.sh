# shellcheck shell=bash
# Sourced by the checks that package the project as Debian does (distributions, cross-builds),
# after common.sh: the throwaway debian/ folder that a distribution would keep of its own.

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
}
