#!/usr/bin/env python3
"""The viewer page in headless Chromium, opened from disk as a user opens it.

    viewer_test.py VIEWER_HTML CASES_DIR SCREENSHOT_PNG

CASES_DIR holds (made by viewer.sh with the native build): demo.kqlib and convert/, the
native `kelvara convert` of it (manifest.json, the SVG and WMF files), hostile.kqlib with hostile.txt (the native message), many.kqlib (1,000
graphics). The test gives the page each library through its file input and checks what a user
sees and saves: every graphic painted with its name, the larger view by keyboard, Save SVG, WMF
and PNG, Save all as a zip equal to the native conversion, the message of a damaged library,
and a large library drawn only where it is on screen; then the same page from a static web
server shows the samples as well. It prints the time from choosing the
1,000-graphic library to its first screen of pictures.
"""
import base64
import functools
import http.server
import io
import json
import os
import shutil
import sys
import tempfile
import threading
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli"))
from contact_sheet import Browser, decode_png, painted_pixels  # noqa: E402

STATE = """JSON.stringify({
  state: document.body.dataset.state, module: document.body.dataset.module || '',
  summary: document.getElementById('summary').textContent,
  error: document.getElementById('error').textContent,
  firstGraphicsMs: document.body.dataset.firstGraphicsMs || null,
  active: document.activeElement && document.activeElement.dataset ? document.activeElement.dataset.index || null : null,
  dialog: document.getElementById('view').open, viewName: document.getElementById('view-name').textContent,
  cells: Array.from(document.querySelectorAll('.cell'), cell => {
    const img = cell.querySelector('img'), r = (img || cell).getBoundingClientRect();
    return {index: Number(cell.querySelector('button').dataset.index), name: cell.querySelector('.name').textContent,
            alt: img ? img.alt : null, failed: cell.querySelector('.failed') ? cell.querySelector('.failed').textContent : null,
            complete: img ? img.complete && img.naturalWidth > 0 : false, rect: [r.x, r.y, r.width, r.height]};
  })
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

    def choose(self, path):
        document = self.call("DOM.getDocument")["root"]["nodeId"]
        node = self.call("DOM.querySelector", nodeId=document, selector="#file")["nodeId"]
        self.run("document.getElementById('file').value = ''")
        self.call("DOM.setFileInputFiles", nodeId=node, files=[path])

    def key(self, key, code=None, text=None):
        keycodes = {"ArrowRight": 39, "ArrowDown": 40, "Enter": 13, "Escape": 27, "End": 35}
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


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    viewer, cases, screenshot = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    convert = os.path.join(cases, "convert")
    with open(os.path.join(convert, "manifest.json")) as f:
        manifest = json.load(f)
    names = [g["name"] for g in manifest["graphics"]]
    files = [g["files"] for g in manifest["graphics"]]
    native = {}
    for g in files:
        for name in g.values():
            with open(os.path.join(convert, name), "rb") as f:
                native[name] = f.read()
    profile = tempfile.mkdtemp(prefix="kelvara-viewer-")
    saves = os.path.join(profile, "saves")
    os.mkdir(saves)
    browser = Browser(profile)
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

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

        # The samples: every graphic painted, with its name, as its image's text too.
        page.choose(os.path.join(cases, "demo.kqlib"))
        state = page.wait("every sample graphic", lambda s: s["state"] == "ready" and len(s["cells"]) == len(names)
                          and all(c["complete"] for c in s["cells"]))
        time.sleep(0.3)  # a frame for the last picture to be painted
        shot = base64.b64decode(page.call("Page.captureScreenshot", format="png")["data"])
        with open(screenshot, "wb") as f:
            f.write(shot)
        png = decode_png(shot)
        check(state["summary"] == f"{manifest['library']} — square — {len(names)} graphics", f"summary {state['summary']!r}")
        for cell in sorted(state["cells"], key=lambda c: c["index"]):
            name = names[cell["index"]]
            check(cell["name"] == name and cell["alt"] == name, f"cell {cell['index']}: {cell['name']!r}, alt {cell['alt']!r}")
            painted = painted_pixels(png, cell["rect"])
            check(painted >= 200, f"cell {cell['index']} painted only {painted} pixels")

        # By keyboard: Tab reaches the first graphic, an arrow the next, Enter its larger view.
        page.run("document.querySelector('.cell button[tabindex=\"0\"]').focus()")
        page.key("ArrowRight")
        state = page.wait("the second graphic focused", lambda s: s["active"] == "1")
        page.key("Enter", text="\r")
        state = page.wait("the larger view", lambda s: s["dialog"])
        check(state["viewName"] == names[1], f"larger view of {state['viewName']!r}")

        # Saving from the larger view: SVG and WMF as the native build writes them, a PNG.
        for button, ext in (("save-svg", "svg"), ("save-wmf", "wmf")):
            page.run(f"document.getElementById('{button}').click()")
            got = downloaded(saves, files[1][ext], browser.deadline)
            check(got == native[files[1][ext]], f"Save {ext.upper()}: not the native bytes")
        page.run("document.getElementById('png-size').value = '512'; document.getElementById('save-png').click()")
        saved_png = decode_png(downloaded(saves, files[1]["svg"][:-4] + ".png", browser.deadline))
        check(max(saved_png[0], saved_png[1]) == 512, f"Save PNG: {saved_png[0]} x {saved_png[1]}")
        page.key("Escape")
        state = page.wait("the grid again", lambda s: not s["dialog"])
        check(state["active"] == "1", f"focus after the larger view on {state['active']}")

        # Save all: a zip of every SVG and WMF under the names and with the bytes of the native conversion.
        page.run("document.getElementById('save-all').click()")
        with zipfile.ZipFile(io.BytesIO(downloaded(saves, "demo.zip", browser.deadline))) as z:
            check(z.testzip() is None, "the zip is damaged")
            check(sorted(z.namelist()) == sorted(native), f"zip holds {sorted(z.namelist())}")
            for name in z.namelist():
                check(z.read(name) == native.get(name), f"zip: {name} differs from the native file")

        # A damaged library: a clear message with the code.
        with open(os.path.join(cases, "hostile.txt")) as f:
            message = f.read().strip()
        page.choose(os.path.join(cases, "hostile.kqlib"))
        state = page.wait("the damaged library's message", lambda s: s["state"] == "failed")
        check(state["error"] == f"hostile.kqlib cannot be shown: {message}", f"message {state['error']!r}")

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
    print(f"viewer: {len(names)} sample graphics checked; 1,000 graphics: first screen in {first_ms} ms")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
