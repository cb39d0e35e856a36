# shellcheck shell=bash
# Sourced by every script in .ci/: each check runs alone from the project's root (bash .ci/<check>)
# and installs the Debian packages it needs. A check makes many proofs: each that fails is a
# finding (fault), said at once, and the check goes on to its next proof; it fails at its end,
# listing them all. Only a finding after which nothing else can be proven ends it at once (fail).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export DEBIAN_FRONTEND=noninteractive
check=${0##*/}
# For the scripts that source this file.
# shellcheck disable=SC2034
host_arch=$(dpkg --print-architecture)
# This machine's release, as CI names it: its codename, after the roles that CI runs the checks
# for on it (.ci/lane sets ROTATION_CI_ROLES), as in "stable: trixie".
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
# shellcheck disable=SC2034
release=${ROTATION_CI_ROLES:+$ROTATION_CI_ROLES: }$codename
# The project's folder in the user's cache, which lasts from run to run (docs/ci.md lists what it
# holds).
# shellcheck disable=SC2034
user_cache=${XDG_CACHE_HOME:-$HOME/.cache}/rotation

# Under pipefail, `writer | grep -q` fails at random: grep stops at the first match and the writer
# may die of SIGPIPE. So outputs are read whole into a variable before they are searched.

# A proof that failed: said now, added to the run's record, and kept in the check's list of
# findings: a file, named after the check's process, so that a subshell's findings count too.
findings=${TMPDIR:-/tmp}/rotation-$check-findings.$$
rm -f "$findings"
fault() {
    local finding=${*//$'\n'/ / }
    echo "ci/$check: $*" >&2
    printf '%s\n' "$finding" >>"$findings"
    record failed "$check" "$finding"
}

# A finding after which the check cannot go on.
fail() {
    fault "$@"
    exit 1
}

# A check that takes what an earlier check made, and cannot run without it, says so when it is
# missing and ends, not run.
needs() {
    local earlier=$1 path=$2
    [ ! -e "$path" ] || return 0
    echo "ci/$check: not run: needs $earlier, which makes $path" >&2
    record notrun "$check" "needs $earlier"
    exit 1
}

# Whatever a check starts, it ends when the check ends, however it ends: failure, Ctrl-C, kill,
# the terminal closing. Every process still running below the check is ended first, then the
# commands registered with at_exit run, last registered first. A check that a command stopped
# (one that failed where nothing expected it to) or a signal has that as its finding. A check
# with findings fails, listing them.
cleanups=()
at_exit() {
    cleanups=("$1" "${cleanups[@]}")
}
stopped_at=
on_exit() {
    local status=$? command
    end_descendants
    for command in "${cleanups[@]}"; do eval "$command" || true; done
    if [ "$status" -ne 0 ] && [ -n "$stopped_at" ]; then
        fault "stopped: $stopped_at"
    fi
    if [ -s "$findings" ]; then
        printf '\nci/%s failed, with these findings:\n' "$check" >&2
        sed 's/^/- /' "$findings" >&2
        rm -f "$findings"
        status=1
    fi
    exit "$status"
}
set -E
trap 'stopped_at="${BASH_SOURCE[0]}, line $LINENO: $BASH_COMMAND failed"' ERR
trap on_exit EXIT
trap 'stopped_at=SIGINT; exit 130' INT
trap 'stopped_at=SIGTERM; exit 143' TERM
trap 'stopped_at=SIGHUP; exit 129' HUP

# Every process, one line each: "pid ppid session name", read from /proc/<pid>/stat, which holds
# "pid (name) state ppid group session ..." with a name that may hold spaces and parentheses.
processes() {
    local stats
    stats=$(cat /proc/[0-9]*/stat 2>/dev/null || true)
    awk '{ first = index($0, "("); last = first
           for (k = length($0); k > first; k--) if (substr($0, k, 1) == ")") { last = k; break }
           split(substr($0, last + 2), field, " ")
           print $1, field[2], field[4], substr($0, first + 1, last - first - 1) }' <<<"$stats"
}

# The processes below this shell: its children, theirs and so on.
descendants() {
    processes | awk -v root=$$ '{ children[$2] = children[$2] " " $1 }
        END { queue = root
              while (queue != "") {
                  n = split(queue, parents, " "); queue = ""
                  for (k = 1; k <= n; k++) {
                      m = split(children[parents[k]], found, " ")
                      for (j = 1; j <= m; j++) { print found[j]; queue = queue " " found[j] }
                  } } }'
}

# Ends them: politely, then for good after 5 seconds.
end_descendants() {
    local pids
    pids=$(descendants)
    [ -n "$pids" ] || return 0
    kill -TERM $pids 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 $pids 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL $pids 2>/dev/null || true
}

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

end_started() {
    kill "$started" 2>/dev/null || true
    wait "$started" 2>/dev/null || true
}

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

# Installs the Debian packages named that are not installed yet, through sudo when not root.
# Apt runs only then, so a contributor who has them all needs no root.
need() {
    scripts/install-missing "$@" || fail "cannot install $*"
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

# For checks that change the machine beyond the build tree: they run in CI, which sets CI=true,
# and in the throwaway roots that .ci/fresh-root makes, never by accident on a contributor's.
only_in_ci() {
    [ "${CI:-}" = true ] ||
        fail "$1; it runs only with CI=true (CI itself, or a throwaway root made by .ci/fresh-root)"
}

# For checks that change the machine for good: they run only in a throwaway root.
only_in_throwaway_root() {
    [ "${ROTATION_THROWAWAY_ROOT:-}" = true ] ||
        fail "$1; it runs only in a throwaway root, as in: sudo CI=true bash .ci/fresh-root $codename bash .ci/lane $check"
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

# Whether the program named is hardened as Debian hardens its own programs, as hardening-check
# (Debian: devscripts) reads it: position-independent, stack protected, fortified, its relocations
# read-only after immediate binding. -fcf-protection instruments the code wherever it is given:
# on amd64, main must start with endbr64 (main is found in the file named that holds the
# program's symbols, where it is stripped). But the linker marks the program as protected (the ELF
# property that hardening-check reads as "Control flow integrity") only where every object it
# links carries that mark, the C library's start files among them, which not every release's
# give: the mark is required where a program linked here with -fcf-protection gets it.
hardened() {
    local program=$1 symbols=${2:-$1} report feature features lacking=() trivial properties main
    features=("Position Independent Executable" "Stack protected" "Fortify Source functions"
        "Read-only relocations" "Immediate binding")
    trivial=$(mktemp -d)
    printf 'int main() { return 0; }\n' >"$trivial/main.cpp"
    g++ -fcf-protection "$trivial/main.cpp" -o "$trivial/main"
    properties=$(LC_ALL=C readelf --notes "$trivial/main")
    rm -rf "$trivial"
    if grep -q 'IBT' <<<"$properties"; then
        echo "== a program linked here with -fcf-protection is marked as protected: required"
        features+=("Control flow integrity")
    else
        echo "== a program linked here with -fcf-protection is not marked as protected: not required"
    fi
    report=$(LC_ALL=C hardening-check "$program" || true)
    echo "$report"
    for feature in "${features[@]}"; do
        grep -q "^ $feature: yes" <<<"$report" || lacking+=("$feature")
    done
    if [ "$host_arch" = amd64 ]; then
        main=$(LC_ALL=C nm "$symbols" | awk '$3 == "main" { print $1 }')
        [ -n "$main" ] && [[ $(LC_ALL=C objdump --disassemble --no-show-raw-insn --start-address=0x"$main" \
            --stop-address=$((0x$main + 4)) "$program") == *endbr64* ]] || lacking+=("endbr64 at the start of main")
    fi
    [ ${#lacking[@]} -eq 0 ] || { echo "$program lacks: ${lacking[*]}" >&2; return 1; }
}

# A script for bash -c that runs its arguments with only the standard descriptors open:
# bash -c "$standard_descriptors_only" <name> <command>... mmdebstrap needs it: it hands apt a pipe
# that dash names in a redirection, and dash cannot name a descriptor above 9, which the next free
# one may be where CI's lanes hold theirs.
# shellcheck disable=SC2016,SC2034 # expanded by the shell that runs it; for the sourcing checks
standard_descriptors_only='for fd in /proc/$$/fd/*; do fd=${fd##*/}; [ "$fd" -le 2 ] || eval "exec $fd>&-"; done; exec "$@"'

# Downloads the Release file of the suite or codename named from the mirror named, into the file
# named.
download_release() {
    timeout 120 /usr/lib/apt/apt-helper -o "APT::Sandbox::User=$(id -un)" download-file \
        "${1%/}/dists/$2/Release" "$3" >/dev/null
}

# Usage: root_image <name> <Release file> <codename> <mirror> <destination> <option>... [-- <hook>...]
# A root of that release, as mmdebstrap makes it from the mirror with the options given, copied
# as a tarball to the destination named *.tar, or else unpacked into that folder. It is made once
# and kept in the user's cache folder, under a key of all it is made of: the mirror's Release file
# of the release, the architecture, mmdebstrap's version and those options. The hooks after "--"
# lend mmdebstrap a folder of kept packages, and are no part of the key. A tarball of another key
# is removed as the new one comes, and so is any that no check took for a week. Checks that want
# one at once wait for the one that makes it.
# mmdebstrap runs in a mount and pid namespace of its own, so that a bind mount that it leaves on
# failure goes with it, and so does any process. A mirror that stalls fails within the half hour.
root_image() {
    local name=$1 release=$2 codename=$3 mirror=$4 destination=$5 options=() key cache tarball making
    shift 5
    while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
    [ $# -eq 0 ] || shift
    key=$({ cat "$release"; dpkg --print-architecture; mmdebstrap --version; printf '%s\n' "${options[@]}"; } | sha256sum | cut -c 1-16)
    cache=$user_cache/roots
    mkdir -p "$cache"
    tarball=$cache/$name-$key.tar
    exec 9>"$cache/$name.lock"
    flock -w 1800 9 || fail "waited 30 minutes for another check's $name root"
    if [ ! -f "$tarball" ]; then
        making=$(mktemp -d "$cache/making.XXXXXX")
        at_exit "rm -rf --one-file-system '$making'"
        TMPDIR=$making timeout 1800 unshare --mount --propagation private --pid --fork --kill-child --mount-proc \
            bash -c "$standard_descriptors_only" root-image \
            mmdebstrap "${options[@]}" "$@" "$codename" "$making/root.tar" "$mirror" </dev/null ||
            fail "mmdebstrap cannot make the $name root"
        # A key is 16 characters: the name of another root may begin with this one's.
        find "$cache" -maxdepth 1 \( -name "$name-????????????????.tar" -o -name '*.tar' -mtime +7 \) -delete
        mv "$making/root.tar" "$tarball"
        rm -rf "$making"
    fi
    touch "$tarball"
    if [[ $destination == *.tar ]]; then
        cp "$tarball" "$destination"
    else
        tar -C "$destination" --numeric-owner --xattrs --xattrs-include='*' -xf "$tarball"
    fi
    exec 9>&-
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

# Configures and builds a preset; a finding where it does not.
build_preset() {
    cmake --preset "$1" || { fault "the $1 preset does not configure"; return 1; }
    cmake --build --preset "$1" -j "$(nproc)" || { fault "the $1 build fails"; return 1; }
}

# Builds a UTF-8 locale (fr_FR.UTF-8, say) with localedef into the folder named, which the
# caller removes, and requires that the C library finds it there: LOCPATH=<folder> LC_ALL=<locale>.
# Where it did not, the C library would fall back to C, and whatever is to vary with the locale
# would not.
build_locale() {
    local folder=$1 locale=$2
    need locales
    mkdir -p "$folder"
    localedef -i "${locale%%.*}" -f UTF-8 "$folder/$locale" ||
        fail "localedef cannot build $locale (Debian package: locales)"
    [ "$(LOCPATH=$folder LC_ALL=$locale locale charmap)" = UTF-8 ] ||
        fail "the C library does not find $locale in $folder"
}

# The architectures of Debian's cross builds of the whole program: those that .ci/processors.tsv
# marks "cross".
cross_architectures() {
    awk -F'\t' '!/^#/ && $6 == "cross" { print $1 }' .ci/processors.tsv
}

# Adds a line to the run's record that .ci/lane names, when there is one: this release, then
# the fields given, tab-separated, on one line.
record() {
    [ -n "${ROTATION_CI_RECORD:-}" ] || return 0
    local line
    line=$(IFS=$'\t' && echo "$release	$*")
    printf '%s\n' "${line//$'\n'/ / }" >>"$ROTATION_CI_RECORD"
}

# Runs a preset's test suite, with any environment given before it (env -i ...); a finding where
# a test fails or skips: in CI every test must run. ctest shows what each test printed only when
# it is verbose, and QtTest's "SKIP" lines are how a skip shows.
run_tests() {
    local preset=${*: -1} output skipped
    output=$(mktemp)
    at_exit "rm -f '$output'"
    "${@:1:$#-1}" ctest --preset "$preset" --verbose | tee "$output" ||
        { fault "the tests of the $preset build fail${2:+ under ${*:1:$#-1}}"; return 1; }
    skipped=$(grep -E '^[0-9]+: SKIP ' "$output" || true)
    [ -z "$skipped" ] || { fault "tests were skipped in the $preset build: $skipped"; return 1; }
}

# Wine, for the Windows builds: quiet, with no Mono or Gecko to install, in prefixes of the check's
# own. wineserver keeps its socket in /tmp whatever TMPDIR says, in a folder named after its
# prefix's device and inode inside a folder of its own; each prefix's server is ended, and that
# folder removed, when the check ends.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_sockets=()
remove_wine_sockets() {
    local name folder
    for name in "${wine_sockets[@]}"; do
        for folder in /tmp/wine-*/"$name" "/tmp/.wine-$(id -u)/$name"; do
            [ -e "$folder" ] || continue
            rm -rf "$folder"
            rmdir "$(dirname "$folder")" 2>/dev/null || true
        done
    done
}
at_exit remove_wine_sockets

# Makes the folder named the Wine prefix that wine uses from now on, which Wine fills on its first
# run. Wine's display drivers look for the user's desktop session: they find none, quietly, in a
# runtime folder of the check's own, empty (Wayland's library, with none at all, says so on the
# standard error of whichever program Wine starts its desktop for).
wine_prefix() {
    if [ -z "${wine_runtime:-}" ]; then
        wine_runtime=$(mktemp -d)
        at_exit "rm -rf '$wine_runtime'"
        export XDG_RUNTIME_DIR=$wine_runtime
        unset DISPLAY WAYLAND_DISPLAY
    fi
    export WINEPREFIX=$1
    mkdir "$WINEPREFIX"
    wine_sockets+=("server-$(stat -c '%D' "$WINEPREFIX")-$(printf '%x' "$(stat -c '%i' "$WINEPREFIX")")")
    at_exit "WINEPREFIX='$WINEPREFIX' wineserver -k 2>/dev/null"
}

# Fills the Wine prefix now, so that what Wine says as it does is not taken for a program's words.
wine_init() {
    timeout 300 wineboot --init >/dev/null 2>&1 || fail "Wine cannot make a prefix in $WINEPREFIX"
}

