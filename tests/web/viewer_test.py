#!/usr/bin/env python3
"""The viewer page in headless Chromium, opened from disk as a user opens it.

    viewer_test.py VIEWER_HTML CASES_DIR SCREENSHOT_DIR AXE_JS

CASES_DIR holds (made by viewer.sh with the native build): demo.kqlib and convert/, the native
`kelvara convert` of it; hostile.kqlib with hostile.txt (the native message); many.kqlib (1,000
graphics); row.kqlib (three graphics, one row); "Clip-Art CD", a folder tree of libraries, with
archive/ and archive-png/, its native `kelvara convert` without and with PNGs. The test gives the
page libraries through its file inputs and checks what a user sees and saves: every graphic
painted with its name, named once; the larger view by keyboard and the keys at the grid's
edges; Save SVG, WMF and PNG (with its resolution); Save all as a zip equal to the native
conversion, file for file, its entries dated; the message of a damaged library; a large library
drawn only where it is on screen; the folder as an archive, its libraries and skipped files as
convert lists them, each library opened and left by the button, Escape and Back, and its zip
equal to convert's of the same tree. axe-core judges every state. Then the same page from a
static web server shows the samples as well. It prints the time from choosing the 1,000-graphic
library to its first screen of pictures, and leaves screenshots of the samples (viewer.png) and
of the archive (viewer-archive.png) in SCREENSHOT_DIR.
"""
import base64
import datetime
import functools
import http.server
import io
import json
import os
import shutil
import struct
import sys
import tempfile
import threading
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli"))
from contact_sheet import Browser, decode_png, painted_pixels  # noqa: E402

STATE = """JSON.stringify({
  state: document.body.dataset.state, view: document.body.dataset.view, module: document.body.dataset.module || '',
  summary: document.getElementById('summary').textContent,
  error: document.getElementById('error').textContent,
  zipStatus: document.getElementById('zip-status').textContent,
  firstGraphicsMs: document.body.dataset.firstGraphicsMs || null,
  active: document.activeElement && document.activeElement.dataset ? document.activeElement.dataset.index || null : null,
  dialog: document.getElementById('view').open, viewName: document.getElementById('view-name').textContent,
  cells: Array.from(document.querySelectorAll('.cell'), cell => {
    const img = cell.querySelector('img'), r = (img || cell).getBoundingClientRect();
    return {index: Number(cell.querySelector('button').dataset.index), name: cell.querySelector('.name').textContent,
            alt: img ? img.alt : null, failed: cell.querySelector('.failed') ? cell.querySelector('.failed').textContent : null,
            complete: img ? img.complete && img.naturalWidth > 0 : false, rect: [r.x, r.y, r.width, r.height]};
  }),
  libraries: document.getElementById('archive').hidden ? null :
    Array.from(document.querySelectorAll('#libraries tbody tr'), row => Array.from(row.cells, c => c.textContent)),
  skipped: Array.from(document.querySelectorAll('#skipped li'), li => li.textContent)
})"""

class Page:
    def __init__(self, browser, session):
        self.browser, self.session = browser, session

    def call(self, method, **params):
        return self.browser.call(method, self.session, **params)

    def state(self):
        return json.loads(self.call("Runtime.evaluate", expression=STATE, returnByValue=True)["result"]["value"])

    def run(self, expression):
        return self.call("Runtime.evaluate", expression=expression, returnByValue=True, userGesture=True,
                         awaitPromise=True)["result"].get("value")

    def wait(self, what, test):
        while time.monotonic() < self.browser.deadline:
            state = self.state()
            if test(state):
                return state
            time.sleep(0.05)
        raise TimeoutError("the page never showed " + what)

    def choose(self, path, chooser="#file"):
        document = self.call("DOM.getDocument")["root"]["nodeId"]
        node = self.call("DOM.querySelector", nodeId=document, selector=chooser)["nodeId"]
        self.call("DOM.setFileInputFiles", nodeId=node, files=[path])

    def axe(self, source, state, check):
        """axe-core's violations of the page as it is now, each a failure."""
        if not self.run("typeof axe === 'object'"):
            self.call("Runtime.evaluate", expression=source)
        found = json.loads(self.run("axe.run(document, {resultTypes: ['violations']}).then(r => JSON.stringify("
                                    "r.violations.map(v => [v.id, v.impact, v.nodes.map(n => n.target.join(' '))])))"))
        for rule, impact, nodes in found:
            check(False, f"axe, {state}: {rule} ({impact}) on {nodes[:3]}")
        return len(found)

    def key(self, key, code=None, text=None):
        keycodes = {"ArrowRight": 39, "ArrowDown": 40, "ArrowUp": 38, "Enter": 13, "Escape": 27, "End": 35}
        params = dict(key=key, code=code or key, windowsVirtualKeyCode=keycodes[key])
        if text:
            params["text"] = text
        self.call("Input.dispatchKeyEvent", type="keyDown", **params)
        self.call("Input.dispatchKeyEvent", type="keyUp", **params)


def downloaded(folder, name, deadline):
    path = os.path.join(folder, name)
    while time.monotonic() < deadline:
        if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
            with open(path, "rb") as f:
                return f.read()
        time.sleep(0.05)
    raise TimeoutError(f"{name} was never saved")


def folder_files(folder):
    """Every file under `folder`, by its path inside it, with its bytes."""
    files = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


def png_chunk(data, kind):
    pos = 8
    while pos < len(data):
        length, what = struct.unpack(">I4s", data[pos:pos + 8])
        if what == kind:
            return data[pos + 8:pos + 8 + length]
        pos += 12 + length
    return None


def png_facts(data):
    """(width, height, pHYs) of a PNG."""
    width, height = struct.unpack(">II", png_chunk(data, b"IHDR")[:8])
    return width, height, png_chunk(data, b"pHYs")


def compare_zip(check, what, data, native):
    """The zip against the native folder: the same files, the same bytes (PNGs drawn by another
    renderer: the same size and resolution), each entry dated when it was made."""
    now = datetime.datetime.now()
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        check(z.testzip() is None, f"{what}: the zip is damaged")
        check(sorted(z.namelist()) == sorted(native), f"{what}: the zip holds {sorted(z.namelist())}, convert wrote {sorted(native)}")
        for info in z.infolist():
            got, want = z.read(info), native.get(info.filename)
            if info.filename.endswith(".png") and want is not None:
                check(png_facts(got) == png_facts(want), f"{what}: {info.filename} is {png_facts(got)}, convert's {png_facts(want)}")
            else:
                check(got == want, f"{what}: {info.filename} differs from convert's")
            dated = datetime.datetime(*info.date_time)
            check(abs((dated - now).total_seconds()) < 600, f"{what}: {info.filename} is dated {dated}")


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    viewer, cases, shots, axe_file = (os.path.abspath(a) for a in sys.argv[1:5])
    with open(axe_file) as f:
        axe_source = f.read()
    convert = os.path.join(cases, "convert")
    with open(os.path.join(convert, "manifest.json")) as f:
        manifest = json.load(f)
    names = [g["name"] for g in manifest["graphics"]]
    files = [g["files"] for g in manifest["graphics"]]
    native = folder_files(convert)
    profile = tempfile.mkdtemp(prefix="kelvara-viewer-")
    saves = os.path.join(profile, "saves")
    os.mkdir(saves)
    browser = Browser(profile)
    failures = []
    axe_states = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    def axe(state):
        axe_states.append((state, page.axe(axe_source, state, check)))

    def save(button, name):
        path = os.path.join(saves, name)
        if os.path.exists(path):
            os.remove(path)
        page.run(f"document.getElementById('{button}').click()")
        return downloaded(saves, name, browser.deadline)

    try:
        target = next(t for t in browser.call("Target.getTargets")["targetInfos"] if t["type"] == "page")
        session = browser.call("Target.attachToTarget", targetId=target["targetId"], flatten=True)["sessionId"]
        page = Page(browser, session)
        page.call("Page.enable")
        page.call("Runtime.enable")
        page.call("Log.enable")
        browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=saves)
        page.call("Emulation.setDeviceMetricsOverride", width=1000, height=760, deviceScaleFactor=1, mobile=False)
        page.call("Page.navigate", url="file://" + viewer)
        browser.wait_event("Page.loadEventFired")
        page.wait("the module ready", lambda s: s["module"] == "ready")
        csp = page.run("document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
        check(csp.startswith("default-src 'none'") and "http" not in csp, f"the page's policy: {csp}")
        axe("the empty page")

        # The samples: every graphic painted, named once (by its button's text; the picture adds none).
        page.choose(os.path.join(cases, "demo.kqlib"))
        state = page.wait("every sample graphic", lambda s: s["state"] == "ready" and len(s["cells"]) == len(names)
                          and all(c["complete"] for c in s["cells"]))
        time.sleep(0.3)  # a frame for the last picture to be painted
        shot = base64.b64decode(page.call("Page.captureScreenshot", format="png")["data"])
        with open(os.path.join(shots, "viewer.png"), "wb") as f:
            f.write(shot)
        png = decode_png(shot)
        check(state["summary"] == f"{manifest['library']} — square — {len(names)} graphics", f"summary {state['summary']!r}")
        for cell in sorted(state["cells"], key=lambda c: c["index"]):
            name = names[cell["index"]]
            check(cell["name"] == name and cell["alt"] == "", f"cell {cell['index']}: {cell['name']!r}, alt {cell['alt']!r}")
            painted = painted_pixels(png, cell["rect"])
            check(painted >= 200, f"cell {cell['index']} painted only {painted} pixels")
        axe("a grid")

        # The keys at the grid's edges (five columns): down into a shorter last row goes to its
        # last graphic, down from the last row and up from the first stay.
        page.run("document.querySelector('.cell button[tabindex=\"0\"]').focus()")
        for key, to in (("ArrowRight", "1"), ("ArrowRight", "2"), ("ArrowDown", "5"), ("ArrowDown", "5"),
                        ("ArrowUp", "0"), ("ArrowUp", "0"), ("ArrowRight", "1")):
            page.key(key)
            state = page.wait(f"graphic {to} focused after {key}", lambda s: s["active"] == to)

        # By keyboard: Enter opens the larger view of the graphic focused.
        page.key("Enter", text="\r")
        state = page.wait("the larger view", lambda s: s["dialog"])
        check(state["viewName"] == names[1], f"larger view of {state['viewName']!r}")
        axe("the larger view")

        # Saving from the larger view: SVG and WMF as the native build writes them, a PNG with its resolution.
        for button, ext in (("save-svg", "svg"), ("save-wmf", "wmf")):
            got = save(button, files[1][ext])
            check(got == native[files[1][ext]], f"Save {ext.upper()}: not the native bytes")
        page.run("document.getElementById('png-size').value = '512'")
        saved = save("save-png", files[1]["svg"][:-4] + ".png")
        width, height, phys = png_facts(saved)
        size = manifest["graphics"][1]["size"]
        want = round(512 / max(size["widthInches"], size["heightInches"]) / 0.0254)
        check(max(width, height) == 512, f"Save PNG: {width} x {height}")
        check(phys is not None and abs(struct.unpack(">IIB", phys)[0] - want) <= 2 and phys[8] == 1,
              f"Save PNG: pHYs {phys!r}, not about {want} pixels a metre")
        page.key("Escape")
        state = page.wait("the grid again", lambda s: not s["dialog"])
        check(state["active"] == "1", f"focus after the larger view on {state['active']}")

        # Save all: the native conversion's folder as a zip, its manifest and contact sheet too.
        compare_zip(check, "demo.zip", save("save-all", "demo.zip"), native)

        # The names' code page: chosen, the names read anew in it, and remembered by the next visit.
        page.choose(os.path.join(cases, "names.kqlib"))
        state = page.wait("the names", lambda s: s["state"] == "ready" and len(s["cells"]) == 4)
        check(sorted(c["name"] for c in state["cells"])[0] == "Café crème", f"names {[c['name'] for c in state['cells']]}")
        page.run("const c = document.getElementById('codepage'); c.value = '1251'; c.dispatchEvent(new Event('change'))")
        page.wait("the names in windows-1251", lambda s: s["state"] == "ready" and "Дом" in [c["name"] for c in s["cells"]])
        page.call("Page.reload")
        browser.wait_event("Page.loadEventFired")
        page.wait("the module ready again", lambda s: s["module"] == "ready")
        check(page.run("document.getElementById('codepage').value") == "1251", "the code page chosen is not remembered")
        check("437" not in page.run("Array.from(document.getElementById('codepage').options, o => o.value).join()"),
              "the viewer offers a code page the browser cannot decode")
        page.run("const c = document.getElementById('codepage'); c.value = '1252'; c.dispatchEvent(new Event('change'))")

        # One row: down and up stay where they are.
        page.choose(os.path.join(cases, "row.kqlib"))
        page.wait("the row", lambda s: s["state"] == "ready" and len(s["cells"]) == 3)
        page.run("document.querySelector('.cell button[tabindex=\"0\"]').focus()")
        for key, to in (("ArrowDown", "0"), ("ArrowRight", "1"), ("ArrowDown", "1"), ("ArrowUp", "1"), ("End", "2")):
            page.key(key)
            page.wait(f"graphic {to} of the row focused after {key}", lambda s: s["active"] == to)

        # A damaged library: a clear message with the code.
        with open(os.path.join(cases, "hostile.txt")) as f:
            message = f.read().strip()
        page.choose(os.path.join(cases, "hostile.kqlib"))
        state = page.wait("the damaged library's message", lambda s: s["state"] == "failed")
        check(state["error"] == f"hostile.kqlib cannot be shown: {message}", f"message {state['error']!r}")
        axe("an error")

        # A thousand graphics: the first screen's pictures, and never more than the screen's cells.
        page.choose(os.path.join(cases, "many.kqlib"))
        state = page.wait("the first screen of many", lambda s: s["state"] == "ready" and s["firstGraphicsMs"])
        first_ms = int(state["firstGraphicsMs"])
        check(state["summary"].endswith("1000 graphics"), f"summary {state['summary']!r}")
        check(0 < len(state["cells"]) < 100, f"{len(state['cells'])} cells drawn for 1000 graphics")
        page.run("document.querySelector('.cell button[tabindex=\"0\"]').focus()")
        page.key("End")
        state = page.wait("the last graphic", lambda s: s["active"] == "999" and any(
            c["index"] == 999 and c["complete"] for c in s["cells"]))
        check(0 < len(state["cells"]) < 100, f"{len(state['cells'])} cells drawn at the end")

        # Three files dropped: an archive of them all, in the order given, as convert takes PATHs.
        dropped = [os.path.join(cases, n) for n in ("row.kqlib", "demo.kqlib", "hostile.txt")]
        for kind in ("dragEnter", "dragOver", "drop"):
            page.call("Input.dispatchDragEvent", type=kind, x=500, y=400,
                      data={"items": [], "files": dropped, "dragOperationsMask": 1})
        state = page.wait("the files dropped", lambda s: s["state"] == "archive")
        check([row[0] for row in state["libraries"]] == ["One row", manifest["library"]] and
              state["skipped"] == ["hostile.txt: not a library"], f"dropped: {state['libraries']}, {state['skipped']}")

        # A folder: the archive, its libraries and skipped files as convert lists them.
        archive = os.path.join(cases, "archive")
        with open(os.path.join(archive, "manifest.json")) as f:
            listed = json.load(f)
        page.choose(os.path.join(cases, "Clip-Art CD"), "#folder")
        state = page.wait("the archive", lambda s: s["state"] == "archive" and s["summary"].startswith("Clip-Art CD"))
        want_rows = [[l["library"], l["path"], l["kind"], str(l["count"])] if "error" not in l else
                     [os.path.basename(l["path"]), l["path"], f"{l['error']['message']} ({l['error']['code']})"]
                     for l in listed["libraries"]]
        check(state["libraries"] == want_rows, f"the archive's libraries {state['libraries']}, convert's {want_rows}")
        check(state["skipped"] == [f"{s['path']}: {s['reason']}" for s in listed["skipped"]], f"skipped {state['skipped']}")
        libraries = sum(1 for l in listed["libraries"])
        check(state["summary"] == f"Clip-Art CD: {libraries} libraries, {len(listed['skipped'])} file skipped",
              f"the archive's summary {state['summary']!r}")
        time.sleep(0.2)
        with open(os.path.join(shots, "viewer-archive.png"), "wb") as f:
            f.write(base64.b64decode(page.call("Page.captureScreenshot", format="png")["data"]))
        axe("the archive view")

        # Each library opens its grid; the button, Escape and the browser's Back return to the list.
        single = next(i for i, l in enumerate(listed["libraries"]) if l.get("count") == 1)
        for leave in ("document.getElementById('back').click()", "history.back()", None):
            page.run(f"document.querySelectorAll('#libraries tbody tr')[{single}].querySelector('button').click()")
            state = page.wait("a library of the archive", lambda s: s["state"] == "ready" and len(s["cells"]) == 1)
            check(state["summary"] == "Single — square — 1 graphic", f"summary {state['summary']!r}")
            if leave is None:
                saved = save("save-all", "one.zip")
                state = page.wait("the zip's status", lambda s: s["zipStatus"].startswith("Saved"))
                check(state["zipStatus"] == "Saved 1 graphic as SVG and WMF", f"status {state['zipStatus']!r}")
                page.run("document.body.focus()")
                page.key("Escape")
            else:
                page.run(leave)
            state = page.wait("the archive again", lambda s: s["state"] == "archive")
            check(state["libraries"] == want_rows, f"the archive's libraries after leaving a library: {state['libraries']}")

        # The archive's zip: convert's folder of the same tree, file by file; then with PNGs.
        compare_zip(check, "the archive's zip", save("save-all", "Clip-Art CD.zip"), folder_files(archive))
        graphics = sum(l.get("count", 0) for l in listed["libraries"])
        failed = sum(l.get("failed", 0) for l in listed["libraries"])
        state = page.wait("the archive zip's status", lambda s: s["zipStatus"].startswith("Saved"))
        check(state["zipStatus"] == f"Saved {graphics - failed} graphics of {libraries - 1} libraries as SVG and WMF; "
              f"{failed} graphic could not be drawn and is listed in manifest.json", f"status {state['zipStatus']!r}")
        page.run("document.getElementById('zip-png').click()")
        compare_zip(check, "the archive's zip with PNGs", save("save-all", "Clip-Art CD.zip"),
                    folder_files(os.path.join(cases, "archive-png")))

        # The same page from a static host.
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=os.path.dirname(viewer))
        handler.log_message = lambda *args: None
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            page.call("Page.navigate", url=f"http://127.0.0.1:{server.server_port}/{os.path.basename(viewer)}")
            browser.wait_event("Page.loadEventFired")
            page.wait("the module ready over http", lambda s: s["module"] == "ready")
            page.choose(os.path.join(cases, "demo.kqlib"))
            page.wait("the samples over http", lambda s: s["state"] == "ready" and len(s["cells"]) == len(names)
                      and all(c["complete"] for c in s["cells"]))
        finally:
            server.shutdown()
            server.server_close()

        for event in browser.events:
            if event.get("method") == "Runtime.exceptionThrown":
                failures.append("exception: " + json.dumps(event["params"]["exceptionDetails"])[:300])
            elif event.get("method") == "Log.entryAdded" and event["params"]["entry"]["level"] == "error":
                failures.append("console: " + event["params"]["entry"]["text"][:300])
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)

    for failure in failures:
        print("viewer:", failure, file=sys.stderr)
    print("viewer: axe-core: " + "; ".join(f"{state}: {n} violations" for state, n in axe_states))
    print(f"viewer: {len(names)} sample graphics checked; 1,000 graphics: first screen in {first_ms} ms")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
