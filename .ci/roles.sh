# shellcheck shell=bash
# plan and roles are .ci/run's.
# shellcheck disable=SC2154
# Sourced by .ci/run: the roles of its plan resolved to Debian releases. "machine" is this
# machine's own release; "stable" and "testing" are resolved from the Release files of a mirror,
# so that CI moves with Debian's releases.

# The checks that the plan gives any of the roles named, in the plan's order.
checks_of() {
    awk -v roles=" $* " '{ for (k = 2; $k ~ /^(machine|stable|testing)$/; k++)
        if (index(roles, " " $k " ")) { print $1; break } }' <<<"$plan"
}

# The codename of a Debian suite (stable, testing), as the mirror's Release file for it names it.
suite_codename() {
    local mirror=$1 suite=$2 folder codename
    folder=$(mktemp -d)
    download_release "$mirror" "$suite" "$folder/Release" ||
        { rm -rf "$folder"; fail "cannot read $suite's Release file from $mirror"; }
    codename=$(awk '$1 == "Codename:" { print $2; exit }' "$folder/Release")
    rm -rf "$folder"
    [ -n "$codename" ] || fail "$mirror names no codename for $suite"
    echo "$codename"
}

# Where each role's checks run: one line per lane, "<lane> <codename> <where> <roles> <checks>",
# where is "machine" (this machine's own release) or "root" (a fresh root of that release), roles
# and checks comma-separated. Roles that resolve to the same release share it, so that a check
# runs once on a release. A lane is named after its release, or after the release and its one
# check where the check has a lane of its own (own_lanes).
resolve_plan() {
    local mirror=$1 role other codename where place
    declare -A codename_of=([machine]=$(. /etc/os-release && echo "$VERSION_CODENAME"))
    # Run in a command substitution, where a failure does not end the script by itself.
    for role in "${roles[@]:1}"; do codename_of[$role]=$(suite_codename "$mirror" "$role") || exit; done
    for role in "${roles[@]}"; do
        echo "ci: $role is ${codename_of[$role]}" >&2
    done
    local seen=" "
    for role in "${roles[@]}"; do
        codename=${codename_of[$role]}
        [[ $seen == *" $codename "* ]] && continue
        seen+="$codename "
        local sharing=()
        for other in "${roles[@]}"; do
            [ "${codename_of[$other]}" = "$codename" ] && sharing+=("$other")
        done
        where=root place="in one fresh root"
        [ "${sharing[0]}" = machine ] && where=machine place="on the machine"
        local names="${sharing[*]}"
        [ "${#sharing[@]}" -eq 1 ] ||
            echo "ci: ${names// / and } are the same release, $codename: their checks run once, $place" >&2
        local check shared=() own=()
        for check in $(checks_of "${sharing[@]}"); do
            if [[ " ${own_lanes[*]} " == *" $check "* ]]; then own+=("$check"); else shared+=("$check"); fi
        done
        [ "${#shared[@]}" -eq 0 ] ||
            echo "$codename $codename $where $(IFS=, && echo "${sharing[*]}") $(IFS=, && echo "${shared[*]}")"
        for check in "${own[@]}"; do
            echo "$codename-$check $codename root $(IFS=, && echo "${sharing[*]}") $check"
        done
    done
}

