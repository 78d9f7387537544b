#!/usr/bin/env bash
# Runs a command-line test of tests/cli with kelvara.exe under Wine in the place of kelvara: a
# `kelvara` that runs it in the test session's prefix, beside the native build's helpers that
# the scripts look for there, and the system's own device names. Its stderr reaches the script with Windows' line ends as Linux's.
# Usage: with_wine_kelvara.sh SCRIPT RUNNER SESSION PREFIX KELVARA_EXE NATIVE_BUILD SCRATCH
set -eu
script=$1 runner=$2 session=$3 prefix=$4 exe=$5 native=$(realpath "$6") scratch=$7
rm -rf "$scratch" && mkdir -p "$scratch/bin"
cat >"$scratch/bin/kelvara" <<WRAPPER
#!/usr/bin/env bash
exec 3>&1
{ bash $(printf %q "$(realpath "$runner")") run $(printf %q "$session") $(printf %q "$prefix") \\
    $(printf %q "$(realpath "$exe")") "\$@" 2>&1 1>&3 3>&- | tr -d '\\r' >&2; exit "\${PIPESTATUS[0]}"; } 3>&1
WRAPPER
chmod +x "$scratch/bin/kelvara"
for helper in kelvara-listlib kelvara-testlib; do
    ln -s "$native/$helper" "$scratch/bin/$helper"
done
# Windows' null device, no links to standard output, and no terminal behind the runner.
export KELVARA_NULL_DEVICE=NUL KELVARA_STDOUT_LINKS= KELVARA_NO_TERMINAL=1
exec bash "$script" "$scratch/bin/kelvara" "$native/kelvara-mksample" "$scratch/run"
