#!/usr/bin/env bash
# compare-cli.sh RUNNER SESSION PREFIX KELVARA_EXE NATIVE_KELVARA WORK_DIR LIBRARY
#
# kelvara.exe under Wine keeps the Linux kelvara's import contract: for each invocation below,
# the same exit status, the same message on stderr (line ends aside, and the synopsis offering
# only the formats kelvara.exe writes) and the same output file, byte for byte, or none at all.
set -euo pipefail

runner=$(realpath "$1") session=$2 prefix=$3 exe=$4 native=$5 work=$6 library=$7
session=$(realpath -m "$session")
prefix=$(realpath -m "$prefix")

for tool in "$exe" "$native"; do
    if [[ ! -f $tool ]]; then
        echo "compare-cli: $tool is missing" >&2
        exit 1
    fi
done
rm -rf "$work"
mkdir -p "$work"
printf 'not a library at all, just some text that is long enough\n' >"$work/not-a-library.kqlib"
cp "$library" "$work/library.kqlib"

# Each case: the arguments, with @ standing for the work directory.
cases=(
    "import @/library.kqlib -o out.wmf"
    "import @/library.kqlib --index 0 -o out.wmf"
    "import @/library.kqlib --index 2 -o out.wmf"
    "import @/library.kqlib --index -1 -o out.wmf"
    "import @/library.kqlib --index 999 -o out.wmf"
    "import @/no-such-library.kqlib -o out.wmf"
    "import @/not-a-library.kqlib -o out.wmf"
    "import @/library.kqlib --index two -o out.wmf"
    "import @/library.kqlib"
    "import"
    "import @/library.kqlib -o @/no-such-dir/out.wmf"
    "import @/library.kqlib --index=2 --output=out.wmf"
    "import --output out.wmf @/library.kqlib --ind 2 -q"
    "import -qoout.wmf -- @/library.kqlib"
    "import @/library.kqlib --quiet=1 -o out.wmf"
    "import @/library.kqlib --bogus=1 -o out.wmf"
    "import @/library.kqlib -x -o out.wmf"
    "import @/library.kqlib -o"
    "import @/library.kqlib --dpi 10 -o out.wmf"
    "import @/library.kqlib --bogus --help"
)

failures=0
n=0
for c in "${cases[@]}"; do
    n=$((n + 1))
    read -r -a args <<<"${c//@/$work}"
    for side in linux windows; do
        mkdir -p "$work/$n/$side"
    done
    linux_rc=0
    (cd "$work/$n/linux" && "$native" "${args[@]}" >stdout 2>stderr) || linux_rc=$?
    windows_rc=0
    (cd "$work/$n/windows" && bash "$runner" run "$session" "$prefix" "$exe" "${args[@]}" >stdout 2>stderr) || windows_rc=$?
    tr -d '\r' <"$work/$n/windows/stderr" >"$work/$n/windows/stderr.lf"
    # kelvara.exe's synopsis offers only the formats it writes: all but PDF.
    sed -i 's/\[--format wmf|svg|png|pdf\]/[--format wmf|svg|png]/' "$work/$n/linux/stderr"
    problems=()
    ((linux_rc == windows_rc)) || problems+=("exit status: Linux $linux_rc, Windows $windows_rc")
    cmp -s "$work/$n/linux/stderr" "$work/$n/windows/stderr.lf" ||
        problems+=("stderr: Linux '$(head -c 200 "$work/$n/linux/stderr")', Windows '$(head -c 200 "$work/$n/windows/stderr.lf")'")
    linux_out="$work/$n/linux/out.wmf" windows_out="$work/$n/windows/out.wmf"
    if [[ -f $linux_out || -f $windows_out ]]; then
        if [[ ! -f $linux_out || ! -f $windows_out ]]; then
            problems+=("output: only one side wrote out.wmf")
        elif ! cmp -s "$linux_out" "$windows_out"; then
            problems+=("output: out.wmf differs ($(stat -c %s "$linux_out") and $(stat -c %s "$windows_out") bytes)")
        fi
    fi
    if ((${#problems[@]})); then
        failures=$((failures + 1))
        echo "DIFFERENT kelvara ${c//@/.}"
        printf '  %s\n' "${problems[@]}"
    else
        echo "same      kelvara ${c//@/.}: exit $linux_rc$([[ -f $linux_out ]] && echo ", $(stat -c %s "$linux_out")-byte out.wmf")"
    fi
done
echo "compare-cli: $((n - failures)) of $n invocations alike"
((failures == 0))
