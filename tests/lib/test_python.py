"""The kelvara package installed, against the command line: the same files byte for byte, the
listing, every failure with its code (the hostile libraries too, which must raise and never take
the interpreter down), threads, and `python3 -m kelvara`. Run by python.sh, which installs it."""
import glob
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import pytest

import kelvara

CLI = os.environ["KELVARA_CLI"]
TESTLIB = os.environ["KELVARA_TESTLIB"]
SAMPLES = sorted(glob.glob(os.path.join(os.environ["KELVARA_SAMPLES"], "*.kqlib")))
SCRATCH = os.environ["KELVARA_SCRATCH"]
DEMO = os.path.join(os.environ["KELVARA_SAMPLES"], "demo.kqlib")  # six graphics
FORMATS = ["svg", "wmf", "png", "pdf"]


def scratch(*parts):
    path = os.path.join(SCRATCH, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def cli_import(library, index, fmt, *options):
    out = scratch("cli", os.path.basename(library), f"{index}-{'-'.join(options)}.{fmt}")
    subprocess.run([CLI, "import", library, "--index", str(index), "--quiet", "-o", out, *options], check=True)
    with open(out, "rb") as f:
        return f.read()


def rendered(graphic, fmt):
    data = getattr(graphic, fmt)()
    return data.encode() if fmt == "svg" else data


@pytest.fixture(scope="module")
def hostile():
    folder = scratch("hostile", "")
    subprocess.run([TESTLIB, "hostile", folder], check=True)
    with open(os.path.join(folder, "table.tsv")) as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    return [(os.path.join(folder, name), int(index), int(code), what) for name, index, code, what in rows]


@pytest.mark.parametrize("library", SAMPLES, ids=os.path.basename)
def test_every_graphic_in_every_format_is_the_commands_file(library):
    with kelvara.open(library) as lib:
        assert len(lib) > 0
        for graphic in lib:
            for fmt in FORMATS:
                assert rendered(graphic, fmt) == cli_import(library, graphic.index, fmt), (graphic, fmt)


def test_png_scales_and_save_by_ending_are_the_commands():
    library = DEMO
    graphic = kelvara.open(library)[1]
    assert graphic.png(dpi=150) == cli_import(library, 1, "png", "--dpi", "150")
    assert graphic.png(size=64) == cli_import(library, 1, "png", "--size", "64")
    for fmt in FORMATS:
        path = scratch("saved", f"graphic.{fmt.upper() if fmt == 'pdf' else fmt}")
        graphic.save(path)
        with open(path, "rb") as f:
            assert f.read() == rendered(graphic, fmt), fmt
    assert graphic._repr_svg_() == graphic.svg()


@pytest.mark.parametrize("library", SAMPLES, ids=os.path.basename)
def test_listing_is_the_commands(library):
    listed = json.loads(subprocess.run([CLI, "list", library, "--json"], check=True, capture_output=True).stdout)
    with open(library, "rb") as f:
        data = f.read()
    for lib in (kelvara.open(library), kelvara.open(data), kelvara.open(bytearray(data))):
        assert (lib.name, lib.kind, len(lib)) == (listed["name"], listed["kind"], listed["count"])
        assert [(g.index, g.name, g.offset) for g in lib] == [(g["index"], g["name"], g["offset"]) for g in listed["graphics"]]
        assert lib[-1].index == len(lib) - 1 and [g.index for g in lib[1:3]] == [1, 2]
        with pytest.raises(IndexError):
            lib[len(lib)]
    width, height = kelvara.open(library)[0].size
    assert width > 0 and height > 0


@pytest.mark.parametrize("codepage, raw, text", [
    (None, b"Caf\xe9 \x80", "Caf\u00e9 \u20ac"),
    ("1251", b"\xca\xeb\xe8\xef\xe0\xf0\xf2", "\u041a\u043b\u0438\u043f\u0430\u0440\u0442"),
    ("windows-1251", b"\xca\xeb\xe8\xef\xe0\xf0\xf2", "\u041a\u043b\u0438\u043f\u0430\u0440\u0442"),
    ("cp932", b"\x93\xfa\x96{", "\u65e5\u672c"),
])
def test_names_are_read_in_the_code_page_asked_for_as_the_command_reads_them(codepage, raw, text):
    path = scratch("codepage", f"{codepage}.kqlib")
    subprocess.run([TESTLIB, "kind", path, "KQA", raw, "2"], check=True)
    with open(path, "rb") as f:
        data = f.read()
    for source in (path, data):
        opened = kelvara.open(source, codepage)
        assert (opened.name, opened.raw_name) == (text, raw)
    listed = subprocess.run([CLI, "list", path, "--json"] + (["--codepage", codepage] if codepage else []),
                            check=True, capture_output=True)
    assert json.loads(listed.stdout)["name"] == text


def test_sizes_are_the_manifests():
    out = scratch("convert", "")
    subprocess.run([CLI, "convert", DEMO, "-o", out, "--format", "svg", "--quiet"], check=True)
    with open(os.path.join(out, "manifest.json")) as f:
        manifest = json.load(f)
    lib = kelvara.open(DEMO)
    for g in manifest["graphics"]:
        size = g["size"]
        assert lib[g["index"]].size_units == (size["width"], size["height"])
        assert lib[g["index"]].size == pytest.approx((size["widthInches"], size["heightInches"]), abs=1e-3)


def foreign_file():
    path = scratch("foreign.kqlib")
    with open(path, "wb") as f:
        f.write(b"GIF89a" * 100)
    return path


@pytest.mark.parametrize("what, call, code", [
    ("a missing file", lambda: kelvara.open(scratch("missing.kqlib")), 5311),
    ("a folder", lambda: kelvara.open(SCRATCH), 5311),
    ("a foreign file", lambda: kelvara.open(foreign_file()), 5301),
    ("foreign bytes", lambda: kelvara.open(b"GIF89a" * 100), 5301),
    ("bytes cut short", lambda: kelvara.open(b"KQLIBRARY"), 5309),
    ("an unknown code page", lambda: kelvara.open(DEMO, codepage="no-such-page"), 5401),
    ("a raster too large", lambda: kelvara.open(DEMO)[0].png(dpi=1000000), 5401),
    ("a dpi of 0", lambda: kelvara.open(DEMO)[0].png(dpi=0), 5401),
    ("a file of no format", lambda: kelvara.open(DEMO)[0].save(scratch("picture.txt")), 5401),
    ("a missing folder", lambda: kelvara.open(DEMO)[0].save(os.path.join(SCRATCH, "gone", "x.svg")), 5400),
    ("a cancel", lambda: kelvara.open(DEMO)[0].svg(progress=lambda percent: percent >= 5), 5355),
])
def test_each_failure_has_its_code(what, call, code):
    with pytest.raises(kelvara.Error) as raised:
        call()
    assert raised.value.code == code, what
    assert raised.value.text and str(code) in str(raised.value)


def test_missing_file_says_why_and_failed_writes_leave_nothing():
    with pytest.raises(kelvara.Error, match="No such file or directory"):
        kelvara.open(scratch("missing.kqlib"))
    graphic = kelvara.open(DEMO)[0]
    path = scratch("cancelled", "picture.png")
    with pytest.raises(kelvara.Error):
        graphic.save(path, progress=lambda percent: True)
    with pytest.raises(ZeroDivisionError):
        graphic.save(path, progress=lambda percent: 1 / 0)
    assert os.listdir(os.path.dirname(path)) == []
    library = kelvara.open(DEMO)
    first = library[0]
    library.close()
    with pytest.raises(ValueError):
        first.svg()


def test_hostile_libraries_raise_their_codes(hostile):
    for path, index, code, what in hostile:
        try:
            lib = kelvara.open(path)
        except kelvara.Error as e:
            assert e.code == code, what
            continue
        if not 0 <= index < len(lib):  # a graphic the directory does not list: the filter refuses it
            assert code == 5309, what
            continue
        for fmt in FORMATS:
            with pytest.raises(kelvara.Error) as raised:
                getattr(lib[index], fmt)()
            assert raised.value.code == code, (what, fmt)
        with open(path, "rb") as f:
            with pytest.raises(kelvara.Error):
                kelvara.open(f.read())[index].svg()


def test_threads_render_what_one_renders():
    lib = kelvara.open(DEMO)
    jobs = [(g, fmt) for g in lib for fmt in FORMATS] * 3
    alone = {(g.index, fmt): rendered(g, fmt) for g, fmt in jobs}
    with ThreadPoolExecutor(8) as pool:
        results = list(pool.map(lambda job: rendered(*job), jobs))
    assert all(r == alone[(g.index, fmt)] for r, (g, fmt) in zip(results, jobs))


def run_module(*args):
    return subprocess.run([sys.executable, "-m", "kelvara", *args], capture_output=True)


def test_module_lists_and_imports_as_the_command():
    library = DEMO
    lib = kelvara.open(library)
    for listed_library in SAMPLES:
        listed = run_module("list", listed_library)
        assert listed.returncode == 0, listed.stderr.decode()
        assert listed.stdout == subprocess.run([CLI, "list", listed_library], check=True, capture_output=True).stdout
    out = scratch("module", "picture.png")
    assert run_module("import", library, "--index", "2", "-o", out).returncode == 0
    with open(out, "rb") as f:
        assert f.read() == cli_import(library, 2, "png")
    named = run_module("import", library, "--name", lib[3].name, "--format", "wmf", "-o", "-")
    assert named.returncode == 0 and named.stdout == cli_import(library, 3, "wmf")
    for args, message in [
        (["import", foreign_file(), "-o", out], f"kelvara: {foreign_file()}: Not my file (5301)"),
        (["import", library, "--index", str(len(lib)), "-o", out], f"kelvara: {library}: Bad file data (5309)"),
        (["import", library, "--name", "no such graphic", "-o", out], f'kelvara: {library}: no graphic is named "no such graphic"'),
    ]:
        failed = run_module(*args)
        assert (failed.returncode, failed.stderr.decode().strip()) == (1, message)


def test_type_hints_tell_a_caller_what_each_call_gives():
    site = os.path.dirname(os.path.dirname(kelvara.__file__))
    caller = scratch("typed", "caller.py")
    with open(caller, "w") as f:
        f.write("import kelvara\n"
                "library: kelvara.Library = kelvara.open(b'')\n"
                "graphic: kelvara.Graphic = library[0]\n"
                "width, height = graphic.size\n"
                "inches: float = width * height\n"
                "svg: str = graphic.svg()\n"
                "files: list[bytes] = [graphic.wmf(), graphic.png(size=64), graphic.pdf()]\n"
                "code: int = kelvara.Error(5309).code\n"
                "wrong: str = graphic.png()\n")
    checked = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir=/dev/null",
                              site + "/kelvara", caller], capture_output=True, text=True, env=dict(os.environ, MYPYPATH=site))
    errors = [line for line in checked.stdout.splitlines() if ": error:" in line]
    assert len(errors) == 1 and "caller.py:9:" in errors[0], checked.stdout
