# Sourced by every check in .ci/: each runs alone from the project's root (bash .ci/<check>),
# installs the Debian packages it needs and stops at the first failure, naming it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export DEBIAN_FRONTEND=noninteractive
check=${0##*/}
host_arch=$(dpkg --print-architecture)
release=$(. /etc/os-release && echo "$PRETTY_NAME")

# Under pipefail, `writer | grep -q` fails at random: grep stops at the first match and the writer
# may die of SIGPIPE. So outputs are read whole into a variable before they are searched.

fail() {
    echo "ci/$check: $*" >&2
    exit 1
}

# Installs the Debian packages named that are not there yet, through sudo when not root.
need() {
    dpkg -s "$@" >/dev/null 2>&1 || {
        $(command -v sudo) apt-get update -qq &&
            $(command -v sudo) apt-get install -y -qq --no-install-recommends "$@"
    }
}

# For checks that change the machine beyond the build tree: they run in CI, which sets CI=true,
# and in the throwaway roots that .ci/fresh-root makes, never by accident on a contributor's.
only_in_ci() {
    [ "${CI:-}" = true ] ||
        fail "$1; it runs only with CI=true (CI itself, or a throwaway root made by .ci/fresh-root)"
}

# Copies the tree, without its builds, into the folder named.
copy_tree() {
    mkdir -p "$1"
    tar --exclude=./build -cf - . | tar -C "$1" -xf -
}

# The Nth command of the README's Quick start: 1 builds and runs the program, 2 runs the tests.
quick_start() {
    local command
    command=$(awk '/^## Quick start/ { q = 1 } q && /^```sh/ { n++; next }
                   n == 1 && /^```/ { exit } n == 1 { print }' README.md | sed -n "$1p")
    [ -n "$command" ] || fail "README.md's Quick start has no command $1"
    printf '%s\n' "$command"
}

# Configures and builds a preset.
build_preset() {
    cmake --preset "$1"
    cmake --build --preset "$1" -j "$(nproc)"
}

# Adds a line to the record that .ci/run keeps of the whole run, when there is one: the release,
# then the fields given, tab-separated.
record() {
    [ -z "${ROTATION_CI_RECORD:-}" ] && return
    (IFS=$'\t' && printf '%s\n' "$release	$*") >>"$ROTATION_CI_RECORD"
}

# Runs a preset's test suite, with any environment given before it (env -i ...). A skipped test
# fails the check: in CI every test must run. ctest shows what each test printed only when it
# is verbose, and QtTest's "SKIP" lines are how a skip shows.
run_tests() {
    local preset=${*: -1} output skipped
    output=$(mktemp)
    "${@:1:$#-1}" ctest --preset "$preset" --verbose | tee "$output" ||
        fail "the tests of the $preset build fail"
    skipped=$(grep -E '^[0-9]+: SKIP ' "$output" || true)
    rm -f "$output"
    [ -z "$skipped" ] || fail "tests were skipped in the $preset build: $skipped"
}
