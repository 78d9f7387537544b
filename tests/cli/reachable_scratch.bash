# Sourced by the tests that run kelvara as an unprivileged user while they themselves run as
# root. That user must reach the program and the test's folder, yet the checkout may lie below
# a folder only root can enter (a clone made in `mktemp -d`). Then both move to a folder of
# their own under the temporary folder, which anyone can enter: kelvara and scratch are set to
# the copies there (with the thread sanitizer's suppressions). The folder is made anew on each
# run; drop_reachable_scratch removes it.
reachable_scratch() {
    reachable=
    if [[ $(id -u) == 0 ]] && ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$kelvara"; then
        reachable=${TMPDIR:-/tmp}/kelvara-test-$(printf '%s' "$scratch" | md5sum | cut -c1-12)
        rm -rf "$reachable" && mkdir -m 755 "$reachable"
        cp "$kelvara" "$reachable/kelvara"
        kelvara=$reachable/kelvara
        scratch=$reachable/scratch
        # The thread sanitizer's suppressions are read by the program, so they move too.
        if [[ ${TSAN_OPTIONS:-} =~ suppressions=([^ ]+) ]]; then
            local rules=${BASH_REMATCH[1]}
            cp "$rules" "$reachable/tsan.supp"
            export TSAN_OPTIONS=${TSAN_OPTIONS/"$rules"/"$reachable/tsan.supp"}
        fi
    fi
}
drop_reachable_scratch() {
    if [[ -n $reachable ]]; then
        cd / && rm -rf "$reachable"
    fi
}
