#!/usr/bin/env python3
"""Every failure point of `kelvara import`, `list` and `convert`, failed one at a time.

kelvara-failing is kelvara with its allocations, file calls and thread starts counted as failure
points (failing_calls.cpp). Each operation is run once to count its points and keep its output,
then once for every N with point N failing. A run must exit 0 with exactly the output of the
run without failures, or exit 1 with a "kelvara: ..." line that gives the reason; never end by
a signal (or a sanitizer's report), and never leave a temporary or partial file. In `convert`,
a failure stops no other graphic: every file but the failed graphic's is the same, byte for
byte, as without the failure, and the manifest, when written, says which graphics failed.

With PRELOAD, KELVARA is the plain kelvara with PRELOAD (kelvara-failalloc.so, failing_allocations.cpp)
preloaded, whose failure points are every allocation of the process, the C library's own
included; the same judgement holds.

Usage: failure_sweep.py KELVARA_FAILING LIBRARY SCRATCH
       failure_sweep.py KELVARA LIBRARY SCRATCH PRELOAD
"""
import json
import os
import re
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

kelvara, library, scratch = sys.argv[1:4]
preload = sys.argv[4] if len(sys.argv) > 4 else None
JOBS = 4  # convert's jobs, so that its graphics meet their failures on several threads
SPARE = 4
MESSAGE = re.compile(r"^kelvara: .+: .+", re.M)
# An archive's summary sends the reader to its manifest, which says what failed and why.
ARCHIVE_MESSAGE = re.compile(r"^kelvara: (.+: .+|converted .+ \(see out/manifest\.json\))$", re.M)
failures = []


def run(args, fail_at, cwd, stdout=None):
    """Runs kelvara-failing; returns (status, stdout bytes, stderr text, points met)."""
    os.makedirs(cwd, exist_ok=True)
    count_file = os.path.join(cwd, "points.txt")
    env = dict(os.environ, KELVARA_FAIL_POINT=str(fail_at), KELVARA_FAILURE_COUNT=count_file)
    if preload:
        env["LD_PRELOAD"] = preload
    done = subprocess.run([kelvara] + args, cwd=cwd, env=env, stdout=stdout or subprocess.PIPE,
                          stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    points = None
    if os.path.exists(count_file):
        with open(count_file) as f:
            points = int(f.read())
        os.unlink(count_file)
    return done.returncode, done.stdout or b"", done.stderr.decode("utf-8", "replace"), points


def tree(folder):
    """Every file under `folder` with its bytes, by relative path."""
    files = {}
    for dirpath, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                data = f.read()
            files[os.path.relpath(path, folder)] = data
    return files


def problem(what, n, text):
    failures.append(f"{what}, point {n}: {text}")


def check_exit(what, n, status, err, message):
    """Common to every run: 0 or 1, never a signal; on 1, a message with a reason."""
    if status not in (0, 1):
        problem(what, n, f"exit status {status}\n{err}")
        return False
    if status == 1 and not message.search(err):
        problem(what, n, f"exit 1 without a message: {err!r}")
        return False
    if "terminate" in err or "Sanitizer" in err:
        problem(what, n, err)
        return False
    return True


def sweep(what, args, judge, message=MESSAGE):
    """Counts the points of `args`, then fails each; judge(n, status, out, err, cwd, ref)."""
    base = os.path.join(scratch, re.sub(r"\W+", "-", what))
    ref_dir = os.path.join(base, "ref")
    status, out, err, total = run(args, 0, ref_dir)
    if status != 0 or not total:
        failures.append(f"{what}: the run without failures exited {status}: {err}")
        return 0
    reference = (out, tree(ref_dir))

    def one(n):
        cwd = os.path.join(base, str(n))
        status, out, err, _ = run(args, n, cwd)
        if check_exit(what, n, status, err, message):
            judge(what, n, status, out, err, cwd, reference)
        shutil.rmtree(cwd, ignore_errors=True)

    # A few past the count: with several jobs, which threads get work, and so first touch
    # their own state, varies from run to run, and with it the count by a point or two.
    with ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(one, range(1, total + SPARE + 1)))
    shutil.rmtree(base, ignore_errors=True)
    print(f"{what}: {total} failure points, every one swept")
    return total


def judge_stdout(what, n, status, out, err, cwd, reference):
    ref_out, _ = reference
    if status == 0 and out != ref_out:
        problem(what, n, "exit 0 with other output than the run without failures")
    if status == 1 and out not in (b"", ref_out):
        problem(what, n, "exit 1 after part of the output")
    if tree(cwd):
        problem(what, n, f"files left: {sorted(tree(cwd))}")


def judge_file(name):
    def judge(what, n, status, out, err, cwd, reference):
        _, ref_tree = reference
        written = tree(cwd)
        if status == 0 and written != ref_tree:
            problem(what, n, "exit 0 without the whole file")
        if status == 1 and written:
            problem(what, n, f"files left after a failure: {sorted(written)}")
    return judge


def judge_convert(what, n, status, out, err, cwd, reference, into="out/"):
    """A library converted into the folder `into`."""
    _, ref_tree = reference
    written = tree(cwd)
    folder = {k[len(into):]: v for k, v in written.items() if k.startswith(into)}
    ref = {k[len(into):]: v for k, v in ref_tree.items() if k.startswith(into)}
    stray = [k for k in written if not k.startswith("out/") or os.path.basename(k).startswith(".")]
    if stray:
        problem(what, n, f"temporary or stray files: {stray}")
    if status == 0:
        if written != ref_tree:
            problem(what, n, "exit 0 with other files than the run without failures")
        return
    failed = set()
    pdf_failed = False  # the library's PDF could not be written: its manifest and sheet do not name it
    if "manifest.json" in folder:
        manifest = json.loads(folder["manifest.json"])
        if "pdf" in manifest and manifest["pdf"] not in folder:
            problem(what, n, f"the manifest lists {manifest['pdf']}, which is not there")
        pdf_failed = "pdf" in json.loads(ref["manifest.json"]) and "pdf" not in manifest
        for g in manifest["graphics"]:
            if "error" in g:
                failed.add(g["index"])
                if g["files"] or not g["error"]["message"]:
                    problem(what, n, f"a failed graphic without its error, or with files: {g}")
            for name in g["files"].values():
                if name not in folder:
                    problem(what, n, f"the manifest lists {name}, which is not there")
        if len(failed) > 1:
            problem(what, n, f"one failure failed {len(failed)} graphics")
        ref_graphics = json.loads(ref["manifest.json"])["graphics"]
        for g, r in zip(manifest["graphics"], ref_graphics):
            if "error" not in g and g != r:
                problem(what, n, f"graphic {g['index']} is not what it is without the failure: {g}")
    ref_manifest = json.loads(ref["manifest.json"])
    for g in ref_manifest["graphics"]:
        for name in g["files"].values():
            if name not in folder:
                continue  # not written: this graphic failed, or the run stopped before it
            if g["index"] in failed:
                problem(what, n, f"{name} was left by its failed graphic")
            elif folder[name] != ref[name]:
                problem(what, n, f"{name} differs from the run without failures")
    for name in ("manifest.json", "index.html"):
        if name not in folder:
            continue
        if not failed and not pdf_failed and folder[name] != ref[name]:
            problem(what, n, f"{name} differs though no graphic failed")
    if "index.html" in folder and "manifest.json" not in folder:
        problem(what, n, "a contact sheet without its manifest")


def judge_archive(what, n, status, out, err, cwd, reference):
    """An archive of one library: its folder is judged as a single conversion's, and the
    archive's own page never stands without its manifest."""
    _, ref_tree = reference
    folders = {k.split("/")[1] for k in ref_tree if k.count("/") == 2}
    if len(folders) != 1:
        problem(what, n, f"the run without failures made the folders {sorted(folders)}")
        return
    written = tree(cwd)
    if f"out/{next(iter(folders))}/manifest.json" in written or status == 0:
        judge_convert(what, n, status, out, err, cwd, reference, f"out/{next(iter(folders))}/")
    elif any(k.startswith("out/") and "/." in "/" + k for k in written):
        problem(what, n, f"temporary files: {sorted(written)}")
    if "out/index.html" in written and "out/manifest.json" not in written:
        problem(what, n, "the archive's page without its manifest")


lib = os.path.abspath(library)
total = 0
total += sweep("list --json", ["list", lib, "--json"], judge_stdout)
total += sweep("list", ["list", lib], judge_stdout)
for index, name in enumerate(["plain", "packed", "curves"]):
    total += sweep(f"import {name} to svg", ["import", lib, "--index", str(index), "-o", "out.svg"],
                   judge_file("out.svg"))
total += sweep("import packed to wmf", ["import", lib, "--index", "1", "-o", "out.wmf"], judge_file("out.wmf"))
total += sweep("import curves to stdout", ["import", lib, "--index", "2", "-o", "-"], judge_stdout)
for fmt in ("png", "pdf"):
    total += sweep(f"import curves to {fmt}", ["import", lib, "--index", "2", "-o", f"out.{fmt}"],
                   judge_file(f"out.{fmt}"))
total += sweep("convert to every format", ["convert", lib, "-o", "out", "--format", "svg,wmf,png,pdf", "--quiet"],
               judge_convert)
# Several jobs, where one graphic's failure must leave the others' files alone; and one, whose
# only thread cannot start either, leaving the work to the main thread.
for jobs in (JOBS, 1):
    total += sweep(f"convert --jobs {jobs}", ["convert", lib, "-o", "out", "--jobs", str(jobs), "--quiet"],
                   judge_convert)

# A folder holding the library is an archive: the search, each library's folder and the
# archive's own files meet their failures too.
archive = os.path.join(scratch, "archive")
os.makedirs(archive, exist_ok=True)
shutil.copy(lib, os.path.join(archive, "sweep.kqlib"))
total += sweep("convert an archive", ["convert", archive, "-o", "out", "--format", "svg,pdf", "--jobs", str(JOBS),
                                      "--quiet"], judge_archive, ARCHIVE_MESSAGE)

for f in failures[:20]:
    print("FAIL:", f, file=sys.stderr)
if failures:
    print(f"{len(failures)} failures", file=sys.stderr)
    sys.exit(1)
print(f"failure sweep: {total} failure points, all passed")
