#!/usr/bin/env bash
# kelvara import at a terminal: the filter's progress dialog is a line on stderr, Ctrl-C is its
# Cancel, --quiet hides it, and none of it changes the picture.
# Usage: import_progress.sh KELVARA MKSAMPLE SCRATCH
set -u
kelvara="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch" || exit 1
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A library of one graphic: a rectangle and then OPS two-byte operations, with no end
# operation, so the renderer reports every twentieth of the record and 100 at its end.
make_library() {
    python3 - "$1" "$2" <<'PY'
import struct, sys
path, count = sys.argv[1], int(sys.argv[2])
ops = struct.pack('<BBHHHH', 2, 1, 0, 0, 30, 30) + bytes([16, 0]) * count
body = struct.pack('<iBBHHHH6s', 0, 4, 0, 72, 72, 0, 0, b'') + ops
record = struct.pack('<i', len(body)) + body
header = (b'KQLIBRARY' + b'KQA' + bytes(4) + b'Progress'.ljust(32, b'\0') + bytes(6)
          + struct.pack('<h', 1) + bytes(72))
entry = b'Fish & Chips'.ljust(32, b'\0') + bytes(4) + struct.pack('<i', len(record)) + bytes(12)
open(path, 'wb').write(header + entry + record)
PY
}

# at_terminal OUTPUT_LOG [--interrupt-at TEXT] ARGS...: runs kelvara with a terminal for its
# stdin, stdout and stderr, logs what the terminal showed and exits with kelvara's status.
# With --interrupt-at, SIGINT reaches kelvara as soon as TEXT has been shown.
at_terminal() {
    python3 - "$kelvara" "$@" <<'PY'
import os, pty, select, signal, sys
kelvara, log, args = sys.argv[1], sys.argv[2], sys.argv[3:]
interrupt_at = None
if args[:1] == ['--interrupt-at']:
    interrupt_at, args = args[1].encode(), args[2:]
pid, fd = pty.fork()
if pid == 0:
    os.execv(kelvara, [kelvara] + args)
shown, sent = b'', False
while True:
    try:
        ready, _, _ = select.select([fd], [], [], 60)
        chunk = os.read(fd, 4096) if ready else b''
    except OSError:
        chunk = b''
    if not chunk:
        break
    shown += chunk
    if interrupt_at and not sent and interrupt_at in shown:
        os.kill(pid, signal.SIGINT)
        sent = True
_, status = os.waitpid(pid, 0)
open(log, 'wb').write(shown)
sys.exit(os.waitstatus_to_exitcode(status))
PY
}

make_library small.kqlib 2000
"$kelvara" import small.kqlib -o plain.wmf 2>plain.err || fail "import without a terminal failed"
[[ -s plain.err ]] && fail "import without a terminal wrote to stderr: $(head -c 200 plain.err)"

at_terminal shown.log import small.kqlib -o shown.wmf || fail "import at a terminal failed"
cmp -s plain.wmf shown.wmf || fail "the progress dialog changed the picture"
grep -aq 'Fish & Chips \[#*\.*\]   5%' shown.log || fail "no 5% line with the graphic's name: $(head -c 200 shown.log)"
grep -aq 'Fish & Chips \[#*\] 100%' shown.log || fail "no full bar at 100%: $(tail -c 200 shown.log)"

at_terminal quiet.log import small.kqlib --quiet -o quiet.wmf || fail "import --quiet failed"
cmp -s plain.wmf quiet.wmf || fail "--quiet changed the picture"
[[ -s quiet.log ]] && fail "--quiet still showed: $(head -c 200 quiet.log)"

# Large enough that the import is still running when the interrupt arrives.
make_library large.kqlib 16000000
status=0
at_terminal cancelled.log --interrupt-at '  5%' import large.kqlib -o cancelled.wmf || status=$?
((status == 1)) || fail "Ctrl-C: exit status $status, expected 1"
grep -aq 'kelvara: large.kqlib: Cancelled (5355)' cancelled.log || fail "Ctrl-C: no Cancelled line: $(tail -c 300 cancelled.log)"
grep -aq ' 100%' cancelled.log && fail "Ctrl-C: the import ran to its end"
[[ -e cancelled.wmf ]] && fail "Ctrl-C left an output file"
leftovers=$(find . -name '.kelvara-*' | wc -l)
((leftovers == 0)) || fail "Ctrl-C left $leftovers temporary files"
rm -f large.kqlib

echo "import_progress: $failures failures"
((failures == 0))
