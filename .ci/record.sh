# shellcheck shell=bash
# host_arch is common.sh's, which .ci/run sources first.
# shellcheck disable=SC2154
# Sourced by .ci/run: the record of a run. Every check, on every release, adds its lines to one
# file (record, in common.sh): its time, whether it failed, the tools' versions, the processors
# compared and the cross builds run. summarize shows them at the end of a run that passed, and
# fails where a processor or a cross build was compared on no release; summarize_failure ends a
# run in which a check failed, with the times so far and the failed checks.

# The processor time, in ticks, of the processes that this shell has started and waited for, from
# /proc/<pid>/stat: after the name, cutime and cstime are the 14th and 15th fields.
children_ticks() {
    local stat fields
    stat=$(</proc/$$/stat)
    read -ra fields <<<"${stat##*) }"
    echo $((fields[13] + fields[14]))
}

# The processor time, in whole seconds, of those processes since children_ticks gave the ticks
# given.
processor_seconds_since() {
    echo $((($(children_ticks) - $1) / $(getconf CLK_TCK)))
}

# The machine's processor time so far, in ticks of all its cores: "busy total", busy being all but
# idle and waiting for the disk (the first line of /proc/stat).
cpu_ticks() {
    awk '$1 == "cpu" { total = 0; for (k = 2; k <= NF; k++) total += $k; print total - $5 - $6, total; exit }' /proc/stat
}

# Shows each check's wall and processor time so far, from the record in the file named, and the
# share of the cores that the run kept busy since cpu_ticks gave the busy and total ticks given.
show_times() {
    local record_file=$1 busy_then=$2 total_then=$3 busy_now total_now
    printf '\n== ci: time per check on each release, wall and processor:\n'
    awk -F'\t' '$2 == "time" { printf "%6d s %6d s  %-32s %s\n", $4, $5, $1, $3 }' "$record_file"
    read -r busy_now total_now <<<"$(cpu_ticks)"
    printf '== ci: the cores were busy %d %% of the run\n' $((100 * (busy_now - busy_then) / (total_now - total_then)))
}

# The end of a run in which something failed: the times so far, then the failed checks, each with
# its release, as the log's last lines. Those checks' lanes, above, say why.
summarize_failure() {
    local failed
    show_times "$@"
    failed=$(awk -F'\t' '$2 == "failed" { printf "ci: failed: %s, on %s\n", $3, $1 }' "$1")
    printf '\n== ci: some checks failed; their lanes above say why.\n' >&2
    echo "${failed:-ci: failed: no check, but the run itself (its output above says why)}" >&2
    exit 1
}

# Shows the record of the run, in the file named: its times, the versions of the tools, and the
# processors and cross builds compared, failing where one was compared on no release.
summarize() {
    local record_file=$1 arch mode
    show_times "$@"

    printf '\n== ci: versions of the tools, on each release:\n'
    awk -F'\t' '$2 == "version" { printf "%-14s %-24s %s\n", $3, $4, $1 }' "$record_file"

    # Each architecture of Debian's cross builds must have run the whole program on some release.
    printf '\n== ci: cross builds of the whole program, on each release:\n'
    awk -F'\t' '$2 == "cross" { printf "%-8s %-32s %s\n", $3, $1, $4 }' "$record_file" | LC_ALL=C sort
    for arch in $(cross_architectures); do
        awk -F'\t' -v arch="$arch" '$2 == "cross" && $3 == arch && $4 ~ /^same report/ { found = 1 }
            END { exit !found }' "$record_file" || fail "the cross build to $arch ran on no release"
    done

    # Each processor in the table, in each of its modes, must give the same bytes on some release.
    printf '\n== ci: processors compared, on each release:\n'
    awk -F'\t' '$2 == "processor" { printf "%-8s %-8s %-32s %s\n", $3, $4, $1, $5 }' "$record_file" | LC_ALL=C sort
    while IFS=$'\t' read -r arch _ _ modes _; do
        [[ $arch == '#'* || $arch == "$host_arch" ]] && continue
        for mode in $modes; do
            awk -F'\t' -v arch="$arch" -v mode="$mode" \
                '$2 == "processor" && $3 == arch && $4 == mode && $5 == "same bytes" { found = 1 }
                 END { exit !found }' "$record_file" ||
                fail "$arch ($mode) was compared on no release"
        done
    done <.ci/processors.tsv
}
