# shellcheck shell=bash
# Sourced by every check in .ci/: each runs alone from the project's root (bash .ci/<check>), in
# CI in its job's container (.gitlab-ci.yml), and installs the Debian packages it needs. A check
# makes many proofs: each that fails is a finding (fault), said at once, and the check goes on to
# every proof that does not need the one that failed; it fails at its end, listing them all. Only
# a finding after which nothing else can be proven ends it at once (fail).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export DEBIAN_FRONTEND=noninteractive
check=${0##*/}
# For the scripts that source this file.
# shellcheck disable=SC2034
host_arch=$(dpkg --print-architecture)
# This machine's release: its codename, as in "trixie".
# shellcheck disable=SC2034
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
# The project's folder in the user's cache, which lasts from run to run (docs/ci.md lists what it
# holds).
# shellcheck disable=SC2034
user_cache=${XDG_CACHE_HOME:-$HOME/.cache}/rotation

# What the check keeps, to show why it failed: its findings as a JUnit report, findings.xml; the
# record and JUnit report of each of its test runs; its tools' logs. In CI its job keeps the folder
# as its artifacts, also when it fails, and hands the JUnit reports to GitLab (.gitlab-ci.yml). A
# job that takes an earlier job's artifacts gets its folder too, so each check starts it afresh.
kept=$PWD/build/ci
[ "${CI_LIST_PACKAGES:-}" = 1 ] || { rm -rf "$kept" && mkdir -p "$kept"; }

# Under pipefail, `writer | grep -q` fails at random: grep stops at the first match and the writer
# may die of SIGPIPE. So outputs are read whole into a variable before they are searched.

# A proof that failed: said now, and kept in the check's list of findings: a file, named after the
# check's process, so that a subshell's findings count too. A finding says where it was found: the
# file and the line, where its tool names them.
findings=${TMPDIR:-/tmp}/rotation-ci-findings.$$
rm -f "$findings"
fault() {
    echo "ci/$check: $*" >&2
    printf '%s\n' "${*//$'\n'/ / }" >>"$findings"
}

# A finding for each line given on standard input, after the words given.
fault_each() {
    local line
    while IFS= read -r line; do
        [ -z "$line" ] || fault "$*$line"
    done
}

# A finding after which the check cannot go on.
fail() {
    fault "$@"
    exit 1
}

# A check that takes what an earlier job made, and cannot run without it, says so when it is
# missing, and fails.
needs() {
    local earlier=$1 path=$2
    [ -e "$path" ] || fail "needs $earlier, which makes $path"
}

# The findings, one a line on standard input, as a JUnit report of the suite named: one failed
# test case a finding, as GitLab lists them on a pipeline's page.
junit_of_findings() {
    LC_ALL=C awk -v suite="$1" '
        function escaped(text) {
            gsub(/&/, "\\&amp;", text); gsub(/</, "\\&lt;", text); gsub(/>/, "\\&gt;", text)
            gsub(/"/, "\\&quot;", text); gsub(/[\001-\010\013\014\016-\037]/, "", text)
            return text
        }
        { found[NR] = escaped($0) }
        END {
            printf "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            printf "<testsuite name=\"%s\" tests=\"%d\" failures=\"%d\">\n", escaped(suite), NR, NR
            for (i = 1; i <= NR; i++)
                printf "  <testcase classname=\"%s\" name=\"%s\"><failure message=\"%s\"/></testcase>\n",
                    escaped(suite), found[i], found[i]
            print "</testsuite>"
        }'
}

# Whatever a check starts or writes outside build/, it removes when it ends, however it ends:
# failure, Ctrl-C, kill, the terminal closing. The commands registered with at_exit run, last
# registered first. A check that a command stopped (one that failed where nothing expected it to)
# or a signal has that as its finding. A check with findings fails, listing them, under its job's
# name in CI.
cleanups=()
at_exit() {
    cleanups=("$1" "${cleanups[@]}")
}
stopped_at=
on_exit() {
    local status=$? command
    for command in "${cleanups[@]}"; do eval "$command" || true; done
    # The versions of the tools that the check may have used, as their Debian packages give them:
    # the compilers (native, cross and MinGW-w64), CMake, Qt, the analysers, Debian's tools, the
    # emulators and Wine.
    echo "== the tools' versions here, on $codename:"
    dpkg-query -W -f '${db:Status-Status} ${binary:Package} ${Version}\n' 'g++*' 'clang*' cppcheck cmake qtbase5-dev \
        qt6-base-dev lintian piuparts autopkgtest reprotest 'qemu-user*' 'wine*' 2>/dev/null |
        awk '$1 == "installed" { printf "  %s %s\n", $2, $3 }' || true
    if [ "$status" -ne 0 ] && [ -n "$stopped_at" ]; then
        fault "stopped: $stopped_at"
    fi
    local suite=${CI_JOB_NAME:-$check}
    touch "$findings"
    junit_of_findings "$suite" <"$findings" >"$kept/findings.xml" || true
    echo "== what the check keeps, its findings.xml among them: $kept"
    if [ -s "$findings" ]; then
        printf '\nci: %s failed, with these findings:\n' "$suite" >&2
        sed 's/^/- /' "$findings" >&2
        status=1
    fi
    rm -f "$findings"
    exit "$status"
}
set -E
trap 'stopped_at="${BASH_SOURCE[0]}, line $LINENO: $BASH_COMMAND failed"' ERR
trap on_exit EXIT
trap 'stopped_at=SIGINT; exit 130' INT
trap 'stopped_at=SIGTERM; exit 143' TERM
trap 'stopped_at=SIGHUP; exit 129' HUP

# Waits until the command given succeeds, checking every 0.2 s, while the process named lives, for
# at most the seconds given. When it never does, says on standard error that what is named never
# came, and why, and returns 1.
wait_until() {
    local seconds=$1 pid=$2 what=$3
    shift 3
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if ! kill -0 "$pid" 2>/dev/null; then
            "$@" && return
            echo "ci/$check: $what never came: the program ended first" >&2
            return 1
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "ci/$check: $what never came within $seconds s" >&2
            return 1
        fi
        sleep 0.2
    done
}

# Waits until the file holds the line, while the process named lives, for at most the seconds
# given.
wait_for_line() {
    wait_until "$4" "$3" "\"$2\"" grep -qx -- "$2" "$1"
}

# Starts a program (its command: behind an emulator, say) with its standard output into the file
# named, and waits for at most the seconds given until the file holds the line given ("Fin", or
# "Fin\r" where lines end with CRLF). The program is left running as $started, which end_started
# ends; when the line never comes, it is ended, the reason said, and the status is 1.
start_until_line() {
    local file=$1 line=$2 seconds=$3
    shift 3
    # The file exists before the wait reads it: the program's redirection opens it only once the
    # program's process has started.
    : >"$file"
    "$@" >"$file" &
    started=$!
    wait_for_line "$file" "$line" "$started" "$seconds" || {
        end_started
        return 1
    }
}

started=
end_started() {
    [ -n "$started" ] || return 0
    kill "$started" 2>/dev/null || true
    wait "$started" 2>/dev/null || true
    started=
}
at_exit end_started

# Writes to standard output the report of a program (its command: behind an emulator, say),
# which then idles: it is ended once "Fin" has come, and fails when "Fin" does not come within
# the seconds given.
report_of() {
    local seconds=$1 output
    shift
    output=$(mktemp)
    at_exit "rm -f '$output'"
    start_until_line "$output" Fin "$seconds" "$@" || {
        rm -f "$output"
        return 1
    }
    end_started
    cat "$output"
    rm -f "$output"
}

# Whether a Debian package is installed; one that was removed but left its configuration files
# is not.
is_installed() {
    [ -z "$(scripts/missing-packages "$1")" ]
}

# Installs the Debian packages named that are not installed yet, through sudo when not root, and
# the compiler cache where CI's builds take it (.gitlab-ci.yml). Apt runs only then, so a
# contributor who has them all needs no root. A package that cannot be installed is a finding, and
# the check goes on: the proofs that need it fail in their turn.
# A check names every package it needs in its first need, before anything that they run: the
# image of its CI job holds those, and .ci/podman lists them so (CI_LIST_PACKAGES=1), the compiler
# cache among them. A later need installs what the image must not hold, where a proof needs that
# the commands it runs install them.
need() {
    if [ "${CI_LIST_PACKAGES:-}" = 1 ]; then
        trap - EXIT
        printf '%s\n' "$@" ccache | LC_ALL=C sort -u
        exit 0
    fi
    [ "${CMAKE_CXX_COMPILER_LAUNCHER:-}" != ccache ] || set -- "$@" ccache
    scripts/install-missing "$@" && return
    local package
    for package in "$@"; do
        scripts/install-missing "$package" >/dev/null 2>&1 || fault "cannot install $package: the proofs that need it fail"
    done
}

# For the checks that install the rotation package: it must not be installed before, and it goes,
# with its debug symbols, however the check ends.
installs_rotation() {
    ! is_installed rotation || fail "rotation is installed already; remove it first"
    at_exit 'dpkg --remove rotation-dbgsym rotation >/dev/null 2>&1'
}

# Those of the packages named that are not installed and that apt's lists offer. A machine that
# has no lists yet gets them first.
installable() {
    compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null || $(command -v sudo) apt-get update -qq
    local package
    for package in "$@"; do
        if ! is_installed "$package" && apt-cache show "$package" >/dev/null 2>&1; then
            echo "$package"
        fi
    done
}

# For the checks that change the machine for good: they run in their job's container, which is
# thrown away, and which GitLab marks with CI=true, never by accident on a contributor's machine.
only_in_ci() {
    [ "${CI:-}" = true ] ||
        fail "$1; it runs only in its CI job's container (CI=true): sudo bash .ci/run $check"
}

# The program's version, as the build reads it from docs/changelog.
program_version() {
    cmake -P cmake/changelog.cmake
}

# The Debian package's version, as debian/changelog's top line gives it, "rotation (<version>) ...":
# the program's, and the package's revision. Read so, it needs no Debian tool installed.
package_version() {
    sed -n '1s/^rotation (\([^)]*\)) .*/\1/p' debian/changelog
}

# Copies the tree, without its builds, into the folder named, owned by the user who copies: git
# refuses to read a work tree that another user owns.
copy_tree() {
    mkdir -p "$1"
    tar --exclude=./build -cf - . | tar -C "$1" --no-same-owner -xf -
}

# Makes the folder named afresh, for the check's builds, and removes it when the check ends. A
# folder under build/ has the same path from run to run, so the compiler cache, which hashes the
# folders in the compile lines, serves the builds made there as it serves the tree's own.
build_folder() {
    rm -rf "$1"
    mkdir -p "$1"
    at_exit "rm -rf '$1'"
}

# The sh block that a document marks for CI: its commands exactly as the document shows them,
# one a line. The marker is an HTML comment, "<!-- ci: <name>. ...", on the line right above the
# block's opening fence; the rest of the comment names the checks that run the block.
doc_block() {
    local block count
    count=$(grep -c -F -- "<!-- ci: $2." "$1" || true)
    [ "$count" -eq 1 ] || fail "$1 has $count markers \"<!-- ci: $2.\", not one"
    block=$(awk -v marker="<!-- ci: $2." 'index($0, marker) == 1 { at = NR; next }
                 at && NR == at + 1 { if ($0 != "```sh") exit; inside = 1; next }
                 inside && /^```/ { exit } inside { print }' "$1")
    [ -n "$block" ] || fail "$1's marker \"<!-- ci: $2.\" has no sh block right below it"
    printf '%s\n' "$block"
}

# Line N of that block.
doc_command() {
    local command
    command=$(doc_block "$1" "$2" | sed -n "$3p")
    [ -n "$command" ] || fail "$1's $2 has no command $3"
    printf '%s\n' "$command"
}

# The packages that a document's command, as doc_command gives it, installs first with
# scripts/install-missing: "scripts/install-missing <package>... && ...".
installed_by() {
    sed -n 's/^scripts\/install-missing \([^&]*\) &&.*/\1/p' <<<"$1"
}

# Configures and builds a preset; a finding where it does not.
build_preset() {
    cmake --preset "$1" || { fault "the $1 preset does not configure"; return 1; }
    cmake --build --preset "$1" -j "$(nproc)" || { fault "the $1 build fails"; return 1; }
}

# Builds a UTF-8 locale (fr_FR.UTF-8, say) with localedef into the folder named, which the
# caller removes, and requires that the C library finds it there: LOCPATH=<folder> LC_ALL=<locale>.
# Where it did not, the C library would fall back to C, and whatever is to vary with the locale
# would not. A finding, and the status 1, where it cannot.
build_locale() {
    local folder=$1 locale=$2
    need locales
    mkdir -p "$folder"
    localedef -i "${locale%%.*}" -f UTF-8 "$folder/$locale" ||
        { fault "localedef cannot build $locale (Debian package: locales)"; return 1; }
    [ "$(LOCPATH=$folder LC_ALL=$locale locale charmap)" = UTF-8 ] ||
        { fault "the C library does not find $locale in $folder"; return 1; }
}

# A finding for each test that skipped in the test run named, as the file given records it:
# QtTest's "SKIP   : <test> <reason>" lines, in ctest's record of a run or in what a test program
# printed. In CI every test must run; the checks that expect a skip by name read the record
# themselves.
no_skips() {
    local what=$1 skipped
    skipped=$(grep -E 'SKIP +: ' "$2" || true)
    [ -z "$skipped" ] || fault "$what skipped tests: $skipped"
}

# A name for a file of what the check keeps, from the words given: "the dev build" gives
# "the-dev-build".
file_name() {
    LC_ALL=C tr -c 'A-Za-z0-9._\n' - <<<"$*" | tr -s - | sed 's/^-//; s/-$//'
}

# Keeps copies of the files and folders named that exist, under the name given, among what the
# check keeps.
keep() {
    local name path
    name=$(file_name "$1")
    shift
    for path in "$@"; do
        [ -e "$path" ] || continue
        mkdir -p "$kept/$name"
        cp -RL "$path" "$kept/$name/"
    done
}

# The test run named, as ctest recorded it in the build folder given: its record (LastTest.log) and
# its JUnit report kept, under names of the run's; a finding where ctest recorded no run. Prints
# where the record is kept.
keep_run() {
    local what=$1 build=$2 name
    local record=$build/Testing/Temporary/LastTest.log
    name=$(file_name "$what")
    [ -f "$record" ] || { fault "$what: ctest recorded no test run in $build"; return 1; }
    cp "$record" "$kept/$name.LastTest.log"
    [ ! -f "$build/junit.xml" ] || cp "$build/junit.xml" "$kept/$name.xml"
    echo "$kept/$name.LastTest.log"
}

# The same, and a finding for each test that skipped.
tests_ran() {
    local record
    record=$(keep_run "$@") && no_skips "$1" "$record"
}

# Runs a preset's test suite, with any environment given before it (env -i ...); a finding where
# a test fails or skips.
run_tests() {
    local preset=${*: -1}
    "${@:1:$#-1}" ctest --preset "$preset" ||
        fault "the tests of the $preset build fail${2:+ under ${*:1:$#-1}}"
    tests_ran "the $preset build's tests" "build/$preset"
}

# An ordinary account, "contributor", who has sudo without a password, as a contributor has theirs.
# The checks that run commands as a contributor types them make it, in CI's container only, where
# they run as root; its subordinate ids let it make user namespaces (sbuild's, autopkgtest's).
make_contributor() {
    need sudo
    id -u contributor >/dev/null 2>&1 || useradd --create-home --shell /bin/bash contributor
    echo 'contributor ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/contributor
}

# A login shell of the contributor's, in the account's own environment, without CI's variables, in
# the caller's folder and session; the shell command to run follows.
contributor_shell=(setpriv --reuid=contributor --regid=contributor --init-groups --reset-env bash --login -c)

# Runs the shell command given as the contributor, from their home.
as_contributor() {
    (cd /home/contributor && "${contributor_shell[@]}" "$1")
}

# The contributor takes CI's compiler cache too, where CI's builds take it, in a folder of theirs
# in it: prints the shell command that says so, for the start of as_contributor's command.
contributor_ccache() {
    [ "${CMAKE_CXX_COMPILER_LAUNCHER:-}" = ccache ] || return 0
    local theirs=${XDG_CACHE_HOME:-$HOME/.cache}/ccache/contributor
    mkdir -p "$theirs"
    chown contributor: "$theirs"
    echo "export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_DIR='$theirs' &&"
}

# Copies the tree, as copy_tree does, into the contributor's home, owned by them; prints its path.
contributor_tree() {
    local tree=/home/contributor/rotation
    rm -rf "$tree"
    copy_tree "$tree"
    chown -R contributor: "$tree"
    echo "$tree"
}

# A root of this release that mmdebstrap makes with the options given, as a tarball in the user's
# cache: made once, and kept under a key of all it is made of (the release's index as apt has it
# here, mmdebstrap's version, the options, and the text given first, which whatever else it is
# made of gives); made again, and the one it replaces removed, when the key changes. Prints its
# path.
cached_root() {
    local name=$1 made_of=$2 key root
    shift 2
    key=$({ cat /var/lib/apt/lists/*_InRelease; mmdebstrap --version; printf '%s\n' "$made_of" "$@"; } |
        sha256sum | cut -c 1-16)
    root=$user_cache/roots/$name-$key.tar
    if [ ! -f "$root" ]; then
        mkdir -p "$user_cache/roots"
        rm -f "$user_cache/roots/$name"-*.tar
        timeout 1800 mmdebstrap --quiet --aptopt='Acquire::Check-Valid-Until "false"' --dpkgopt=force-unsafe-io "$@" \
            "$codename" "${root%.tar}.making.tar" "$(scripts/debian-mirror)" </dev/null >&2 &&
            mv "${root%.tar}.making.tar" "$root" || { rm -f "${root%.tar}.making.tar"; return 1; }
    fi
    echo "$root"
}

# sbuild's root for a build of the tree's source package under the build profiles given (a comma
# list, or none), for the host architecture given (a cross build) or for this machine's: the root
# that sbuild makes, a Debian build root (mmdebstrap's buildd variant) with what apt-get build-dep
# installs from debian/control, and the cross compiler for a cross build. A package missing from
# Build-Depends is missing there too. It is kept in the user's cache (cached_root), under a key
# that holds debian/control.
sbuild_root() {
    local profiles=$1 host=${2:-$host_arch} options=(--variant=buildd) build_dep=(apt-get build-dep -y)
    [ -z "$profiles" ] || build_dep+=(--build-profiles="$profiles")
    if [ "$host" != "$host_arch" ]; then
        options+=(--architectures="$host_arch,$host" --include="crossbuild-essential-$host")
        build_dep+=(--host-architecture "$host")
    fi
    cached_root "sbuild-$host${profiles:+-${profiles//,/-}}" "$(cat debian/control)" "${options[@]}" \
        --customize-hook='mkdir "$1/tmp/rotation"' --customize-hook="copy-in $PWD/debian /tmp/rotation" \
        --customize-hook="chroot \"\$1\" ${build_dep[*]} /tmp/rotation" \
        --customize-hook='rm -rf "$1/tmp/rotation"'
}

# sbuild as CI runs it for the contributor, as Salsa CI configures it for its own user: in unshare
# mode, in the root given (sbuild_root), which it reads where the cache keeps it, from the mirror
# that apt uses here (it serves testing as a snapshot whose Release file may be past its
# Valid-Until date); no lintian (.ci/package runs it). dh_auto_test shows a test's output only
# when it fails, so after a build that passed, what ctest recorded of the run is copied out of the
# root, beside the build's log: dh_auto_test.LastTest.log in the folder that sbuild ran in, empty
# where no test ran. sbuild runs a command in the root through a shell, and one on this machine
# split at its spaces. make prints each target's output whole (MAKEFLAGS=-Otarget), so that each
# of cmake's progress lines is followed by its compile line: blhc looks for that line within ten
# lines, which the output of many jobs at once would pass, and which a build that hides its
# compile lines, its link lines still shown, would not.
sbuild_as_ci_runs_it() {
    local root=$1 settings=/home/contributor/.config/sbuild
    mkdir -p "$settings"
    cat >"$settings/config.pl" <<PERL
use Cwd qw(getcwd);
\$chroot_mode = 'unshare';
\$chroot = '$root';
\$run_lintian = 0;
\$build_environment = { 'MAKEFLAGS' => '-Otarget' };
\$external_commands = {
    'finished-build-commands' => ['cp %SBUILD_PKGBUILD_DIR/obj-*/Testing/Temporary/LastTest.log /tmp/ || touch /tmp/LastTest.log'],
    'post-build-commands' => ['cp %SBUILD_CHROOT_DIR/tmp/LastTest.log ' . getcwd() . '/dh_auto_test.LastTest.log'],
};
1;
PERL
    chown -R contributor: /home/contributor/.config
}

# What ctest recorded of dh_auto_test's run in the sbuild build of the folder given, which the
# build named made: kept, and a finding where no test ran or one skipped.
debian_build_tested() {
    local what=$1 record=$2/dh_auto_test.LastTest.log
    keep "$what" "$record"
    if grep -q '^End testing: ' "$record" 2>/dev/null; then
        no_skips "$what: dh_auto_test" "$record"
    else
        fault "$what: dh_auto_test recorded no test run in $record"
    fi
}

# The .build log that sbuild left in the folder given (it names it <package>_<version>_<arch>.build),
# kept; a finding with its summary where the build failed.
sbuild_log() {
    local what=$1 log=$2
    keep "$what" "$log"
    [ -e "$log" ] || { fault "$what: sbuild left no log $log"; return 1; }
    grep -q '^Status: successful$' "$log" || {
        tail -n 60 "$log"
        fault "$what: sbuild failed at $(sed -n 's/^Fail-Stage: //p' "$log" | head -n 1); its log is kept: $(file_name "$what")/$(basename "$log")"
        return 1
    }
}
