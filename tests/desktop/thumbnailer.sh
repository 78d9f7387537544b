#!/usr/bin/env bash
# The installed .thumbnailer run as a file manager runs it: its Exec line with %i, %o and %s
# substituted (each shell-quoted, then split into words) on a library whose path has spaces
# and 8-bit characters. The PNG is stored where a file manager keeps it, in the home's
# thumbnail cache. A hostile library gives no PNG and a quick exit.
set -euo pipefail
testlib=$1 scratch=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/environment.sh" "$scratch"
work=$scratch/thumbnailer && rm -rf "$work" && mkdir -p "$work" && cd "$work"

folder="$work/My clip art $(printf 'caf\xe9') & co's"
mkdir -p "$folder"
"$testlib" kind "$folder/four shapes.kqlib" KQA "Four" 4
"$testlib" kind "$folder/one shape" KQB "One" 1
"$testlib" broken broken.kqlib 1
"$testlib" bomb bomb.kqlib
"$testlib" kind short-directory.kqlib KQA "Claims 500" 0 500
head -c 100 "$folder/four shapes.kqlib" >truncated.kqlib
echo "not a library" >text.kqlib

python3 - "$prefix/share/thumbnailers/kelvara.thumbnailer" "$folder" "$here" <<'PY'
import configparser, hashlib, os, shlex, struct, subprocess, sys, tempfile, time, urllib.parse, zlib
entry, folder, here = sys.argv[1:4]
sys.path.insert(0, here)
from image_pixels import read_rgba, colour_counts, graphic_colour

ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
ini.read(entry, encoding="utf-8")
section = ini["Thumbnailer Entry"]
assert "application/x-kelvara-library" in section["MimeType"].split(";"), section["MimeType"]
assert os.access(section["TryExec"], os.X_OK), section["TryExec"]
exec_line = section["Exec"]

def file_uri(path):
    # As GLib writes it: the path's bytes, with what a path may hold unescaped left as it is.
    return "file://" + urllib.parse.quote(os.fsencode(path), safe="/!$&'()*+,;=:@")

def run_thumbnailer(path, out, size):
    # As a file manager expands it: each field replaced by its shell-quoted value, then the
    # line split into words as a shell would, and run without a shell.
    fields = {"i": path, "o": out, "s": str(size), "u": file_uri(path)}
    line, i = "", 0
    while i < len(exec_line):
        if exec_line[i] == "%" and i + 1 < len(exec_line):
            key = exec_line[i + 1]
            line += "%" if key == "%" else shlex.quote(fields[key])
            i += 2
        else:
            line += exec_line[i]
            i += 1
    started = time.monotonic()
    done = subprocess.run(shlex.split(line), stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
    return done, time.monotonic() - started

def add_text(png, pairs):
    """The PNG with tEXt chunks before IEND, as a file manager stores a thumbnail."""
    extra = b""
    for k, v in pairs:
        data = k.encode() + b"\0" + v.encode()
        extra += struct.pack(">I", len(data)) + b"tEXt" + data + struct.pack(">I", zlib.crc32(b"tEXt" + data))
    return png[:-12] + extra + png[-12:]

cache = os.path.join(os.environ["XDG_CACHE_HOME"], "thumbnails")
for name, size, graphics in (("four shapes.kqlib", 256, 4), ("one shape", 128, 1)):
    path = os.path.join(folder, name)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "thumbnail.png")
        done, seconds = run_thumbnailer(path, out, size)
        assert done.returncode == 0, (name, done)
        width, height, data = read_rgba(out)
        assert max(width, height) == size and min(width, height) > 0, (name, width, height)
        painted = sum(1 for i in range(3, len(data), 4) if data[i] > 0)
        assert painted > width * height // 20, (name, painted)
        assert any(data[i] == 0 for i in range(3, len(data), 4)), "no transparent background"
        counts = colour_counts(data, [graphic_colour(s) for s in range(graphics)])
        assert all(counts.values()), (name, counts)
        png = open(out, "rb").read()
    uri = file_uri(path)
    kind = "large" if size > 128 else "normal"
    stored = os.path.join(cache, kind, hashlib.md5(uri.encode()).hexdigest() + ".png")
    os.makedirs(os.path.dirname(stored), exist_ok=True)
    with open(stored, "wb") as f:
        f.write(add_text(png, [("Thumb::URI", uri), ("Thumb::MTime", str(int(os.stat(path).st_mtime)))]))
    print("thumbnail %dx%d of %s in %.3f s -> %s" % (width, height, uri, seconds, stored))

worst = 0.0
for name in ("broken.kqlib", "bomb.kqlib", "short-directory.kqlib", "truncated.kqlib", "text.kqlib", "missing.kqlib"):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "thumbnail.png")
        done, seconds = run_thumbnailer(os.path.abspath(name), out, 256)
        assert done.returncode != 0 and not os.listdir(tmp), (name, done, os.listdir(tmp))
        worst = max(worst, seconds)
print("hostile libraries: no PNG, slowest exit %.3f s" % worst)
PY
