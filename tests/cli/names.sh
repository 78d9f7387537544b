#!/usr/bin/env bash
# Names in every language through every output: libraries whose names are windows-1252 (every
# byte 0x20-0xFF), 1250, 1251 and 932 text, listed, converted to SVG, PNG and PDF, and laid out
# in an archive whose folders are named in UTF-8 and in bytes that are not UTF-8. Python's own
# codecs say what each name reads as; every file a manifest or a page names must open.
# Usage: names.sh KELVARA MKSAMPLE SCRATCH
set -u
kelvara=$1 scratch=$3
testlib="$(dirname "$kelvara")/kelvara-testlib"
rm -rf "$scratch" && mkdir -p "$scratch"
cd "$scratch" || exit 1

# The every-byte library: 0x20-0xFF of windows-1252 in names of 28 bytes, with the names of the
# issue's own example beside them.
all=()
for ((start = 0x20; start <= 0xFF; start += 28)); do
    name=
    for ((b = start; b < start + 28 && b <= 0xFF; b++)); do name+=$(printf "\\x$(printf %02x $b)"); done
    all+=("$name")
done
"$testlib" named cp1252.kqlib $'B\xfcro Clip-Art' $'Caf\xe9 cr\xe8me' $'Stra\xdfe \x80' "${all[@]}" || exit 1
"$testlib" named cp1250.kqlib $'Klipart \xa3\xf3d\x9f' $'\xa3\xf3d\x9f \xb9\xea' $'\x8a\x9a \x81' || exit 1
"$testlib" named cp1251.kqlib $'\xca\xeb\xe8\xef\xe0\xf0\xf2' $'\xc4\xee\xec' $'\xc4\xce\xcc' || exit 1
"$testlib" named cp932.kqlib $'\x93\xfa\x96{' $'\x83N\x83\x8a\x83b\x83v' $'\x93\xfa\x96{\x83A\x81[\x83g\x93' || exit 1

# The archive: one folder in UTF-8, one whose name is not UTF-8.
mkdir -p "tree/Ünïcode folder" $'tree/bad\xff folder'
cp cp1252.kqlib "tree/Ünïcode folder/intl.kqlib"
cp cp1251.kqlib $'tree/bad\xff folder/\xe9t\xe9.kqlib'

python3 - "$kelvara" <<'PY'
import html.parser, json, os, re, struct, subprocess, sys, urllib.parse
import xml.etree.ElementTree as ET

kelvara = sys.argv[1]
failures = []

def fail(what):
    failures.append(what)

def run(*args, status=0):
    done = subprocess.run([kelvara, *args], capture_output=True)
    if done.returncode != status:
        fail(f"kelvara {' '.join(args)}: status {done.returncode}: {done.stderr.decode(errors='replace')}")
    return done

# What Windows makes of the bytes: Python's codec, the C1 control of the byte's number where
# a single-byte code page leaves it unassigned, U+FFFD for a double-byte character cut off.
def decoded(data, codepage):
    if codepage == 932:
        return data.decode("cp932", errors="replace")
    return "".join(chr(b) if 0x80 <= b < 0xA0 and not bytes([b]).decode(f"cp{codepage}", errors="ignore")
                   else bytes([b]).decode(f"cp{codepage}") for b in data)

def shown(text):  # as a terminal or a page shows it
    return "".join(chr(0x2400 + ord(c)) if ord(c) < 0x20 else "\u2421" if c == "\x7f"
                   else "\ufffd" if 0x80 <= ord(c) < 0xA0 else c for c in text)

def png_title(path):
    data, at = open(path, "rb").read(), 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"iTXt" and body.startswith(b"Title\0"):
            return body.split(b"\0", 5)[5].decode("utf-8")
        at += 12 + length
    return None

def pdf_title(path):  # pdfinfo pads the field, so a title's own leading spaces are lost
    info = subprocess.run(["pdfinfo", "-enc", "UTF-8", path], capture_output=True).stdout.decode()
    m = re.search(r"^Title:\s*(.*)$", info, re.M)
    return m.group(1) if m else None

class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.paths, self.texts = [], [], []
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        for key in ("href", "src"):
            if key in a and not a[key].startswith("#"):
                self.links.append(a[key])
        if "data-path" in a:
            self.paths.append(a["data-path"])
        if "alt" in a:
            self.texts.append(a["alt"])
    def handle_data(self, data):
        self.texts.append(data)

def check_page(folder, page):
    links = Links()
    links.feed(open(os.path.join(folder, page), encoding="utf-8").read())
    for link in links.links:
        target = os.path.join(os.fsencode(folder), urllib.parse.unquote_to_bytes(link))
        if not os.path.exists(target):
            fail(f"{folder}/{page}: {link} opens nothing")
    for path in links.paths:
        if not os.path.exists(urllib.parse.unquote_to_bytes(path)):
            fail(f"{folder}/{page}: data-path {path} opens nothing")
    return links

converted = {}
cases = [  # each library and the code page its names are in
    ("cp1252.kqlib", 1252), ("cp1250.kqlib", 1250), ("cp1251.kqlib", 1251), ("cp932.kqlib", 932)]
for library, codepage in cases:
    listing = json.loads(run("list", "--json", "--codepage", str(codepage), library).stdout)
    text = run("list", library, "--codepage", f"cp{codepage}").stdout.decode("utf-8")
    lines = text.split("\n")
    if lines[0] != "library: " + shown(listing["name"]):
        fail(f"{library}: list says {lines[0]!r}, JSON {listing['name']!r}")
    for g, line in zip(listing["graphics"], lines[3:]):
        if line.split("\t")[1] != shown(g["name"]):
            fail(f"{library}: list line {line!r} for {g['name']!r}")

    out = f"out-{codepage}"
    run("convert", library, "-o", out, "--format", "svg,png,pdf", "--codepage", f"windows-{codepage}", "--quiet")
    manifest = json.load(open(os.path.join(out, "manifest.json"), encoding="utf-8"))
    if manifest["library"] != listing["name"] or [g["name"] for g in manifest["graphics"]] != [g["name"] for g in listing["graphics"]]:
        fail(f"{library}: the manifest's names are not the listing's")
    for g in manifest["graphics"]:
        files = g["files"]
        for name in files.values():
            if not os.path.isfile(os.path.join(out, name)):
                fail(f"{library}: {name} of the manifest opens nothing")
        title = ET.parse(os.path.join(out, files["svg"])).getroot().find("{http://www.w3.org/2000/svg}title")
        if title is None or title.text != shown(g["name"]):
            fail(f"{library}: {files['svg']}'s title is {None if title is None else title.text!r}")
        if png_title(os.path.join(out, files["png"])) != shown(g["name"]):
            fail(f"{library}: {files['png']}'s title is {png_title(os.path.join(out, files['png']))!r}")
        if pdf_title(os.path.join(out, files["pdf"])) != shown(g["name"]).lstrip():
            fail(f"{library}: {files['pdf']}'s title is {pdf_title(os.path.join(out, files['pdf']))!r}")
    whole = [f for f in os.listdir(out) if f.endswith(".pdf") and f[:-4] == manifest.get("pdf", "")[:-4]]
    if not whole or pdf_title(os.path.join(out, whole[0])) != shown(listing["name"]):
        fail(f"{library}: the library's PDF {whole} is not titled {listing['name']!r}")
    links = check_page(out, "index.html")
    for g in manifest["graphics"]:
        if shown(g["name"]) not in links.texts:
            fail(f"{library}: the contact sheet does not show {shown(g['name'])!r}")
    converted[codepage] = (listing, manifest)

# What the names read as, by Python's codecs, against what the command gives.
want = {
    1252: ["Büro Clip-Art", "Café crème", "Straße €"],
    1250: ["Klipart Łódź", "Łódź ąę", "Šš \x81"],
    1251: ["Клипарт", "Дом", "ДОМ"],
    932: ["日本", "クリップ", "日本アート\ufffd"],
}
for codepage, names in want.items():
    listing, manifest = converted[codepage]
    got = [listing["name"]] + [g["name"] for g in listing["graphics"]][:len(names) - 1]
    if got != names:
        fail(f"cp{codepage}: names {got!r}, wanted {names!r}")
# Every byte 0x20-0xFF of windows-1252, against Python's codec.
listing, manifest = converted[1252]
everything = "".join(g["name"] for g in listing["graphics"][2:])
if everything != decoded(bytes(range(0x20, 0x100)), 1252):
    fail(f"windows-1252 bytes decode to {everything!r}")
# File names: the text as it reads, letter case aside unique, the device-safe rest elsewhere.
files = {1252: ["Café crème.svg", "Straße €.svg", "Büro Clip-Art.pdf"], 1250: ["Łódź ąę.svg", "Šš _.svg"],
         1251: ["Дом.svg", "ДОМ-2.svg", "Клипарт.pdf"], 932: ["日本.pdf", "クリップ.svg", "日本アート\ufffd.svg"]}
for codepage, names in files.items():
    for name in names:
        if not os.path.isfile(os.path.join(f"out-{codepage}", name)):
            fail(f"cp{codepage}: no {name} in {sorted(os.listdir(f'out-{codepage}'))}")

# An unknown code page is a usage error that names it.
done = run("list", "--codepage", "utf-8", "cp1252.kqlib", status=2)
if b"'utf-8'" not in done.stderr:
    fail(f"an unknown code page: {done.stderr!r}")
# --ascii-names keeps the names of before.
run("convert", "cp1252.kqlib", "-o", "ascii", "--ascii-names", "--quiet")
for name in ("Caf_E9_cr_E8me.svg", "Stra_DFe__80.wmf"):
    if not os.path.isfile(os.path.join("ascii", name)):
        fail(f"--ascii-names: no {name} in {sorted(os.listdir('ascii'))}")

# The archive: every path of every manifest opens, and every link and path of every page.
run("convert", "tree", "-o", "archive", "--quiet")
top = json.load(open("archive/manifest.json", encoding="utf-8"))
paths = sorted(os.fsencode(l["path"]) for l in top["libraries"])
if paths != sorted([b"tree/\xc3\x9cn\xc3\xafcode folder/intl.kqlib", b"tree/bad\xff folder/\xe9t\xe9.kqlib"]):
    fail(f"the archive's paths: {paths!r}")
for l in top["libraries"]:
    if not os.path.isfile(os.fsencode(l["path"])):
        fail(f"the archive's manifest: {l['path']!r} opens nothing")
    folder = os.path.join("archive", l["folder"])
    sub = json.load(open(os.path.join(folder, "manifest.json"), encoding="utf-8"))
    if not os.path.isfile(os.fsencode(sub["path"])):
        fail(f"{folder}/manifest.json: {sub['path']!r} opens nothing")
    for g in sub["graphics"]:
        for name in g["files"].values():
            if not os.path.isfile(os.path.join(folder, name)):
                fail(f"{folder}: {name} opens nothing")
    check_page(folder, "index.html")
if len(check_page("archive", "index.html").paths) != 2:
    fail("the archive's page does not give both libraries' paths")
if "Ünïcode folder" not in [l["folder"].split("/")[0] for l in top["libraries"]]:
    fail(f"the archive's folders: {[l['folder'] for l in top['libraries']]}")

for f in failures[:30]:
    print("FAIL:", f, file=sys.stderr)
sys.exit(1 if failures else 0)
PY
status=$?
[[ $status == 0 ]] && echo "names: all passed"
exit $status
