#!/usr/bin/env python3
"""The pages `kelvara view` wrote, opened in headless Chromium from disk as the browser opens them.

    view_test.py SAMPLES_PAGE SAMPLES_LIBRARY NAMES_PAGE NAMES_LIBRARY NATIVE_BUILD AXE_JS

SAMPLES_PAGE holds SAMPLES_LIBRARY, the sample library (its file name non-English, with markup
characters); NAMES_PAGE NAMES_LIBRARY, given with --codepage 1251. Each page, on load and untouched,
shows its library: the native listing's name and count, every graphic painted with the name the
native `kelvara list` gives in that code page, the page titled with the library's file name. The
page asks for nothing but itself and what it holds (no http, no other file), and axe-core finds
no violation in it.
"""
import base64
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from contact_sheet import Browser, decode_png, painted_pixels  # noqa: E402
from viewer_test import Page  # noqa: E402


def native_listing(native, library, codepage):
    out = subprocess.run([os.path.join(native, "kelvara"), "list", "--json", "--codepage", codepage, library],
                         check=True, capture_output=True).stdout
    return json.loads(out)


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    samples_page, samples_library, names_page, names_library, native, axe_file = (os.path.abspath(a) for a in sys.argv[1:7])
    with open(axe_file) as f:
        axe_source = f.read()
    profile = tempfile.mkdtemp(prefix="kelvara-view-browser-")
    browser = Browser(profile)
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    try:
        target = next(t for t in browser.call("Target.getTargets")["targetInfos"] if t["type"] == "page")
        session = browser.call("Target.attachToTarget", targetId=target["targetId"], flatten=True)["sessionId"]
        page = Page(browser, session)
        for domain in ("Page", "Runtime", "Network"):
            page.call(f"{domain}.enable")
        page.call("Emulation.setDeviceMetricsOverride", width=1000, height=760, deviceScaleFactor=1, mobile=False)
        cases_of = [
            (samples_page, samples_library, "1252"),
            (names_page, names_library, "1251"),
        ]
        for html, library, codepage in cases_of:
            what = os.path.basename(html)
            listing = native_listing(native, library, codepage)
            browser.events.clear()
            page_url = pathlib.Path(html).as_uri()
            page.call("Page.navigate", url=page_url)
            browser.wait_event("Page.loadEventFired")
            state = page.wait(f"{what}'s graphics", lambda s: s["state"] == "ready" and len(s["cells"]) == listing["count"]
                              and all(c["complete"] for c in s["cells"]))
            time.sleep(0.3)  # a frame for the last picture to be painted
            png = decode_png(base64.b64decode(page.call("Page.captureScreenshot", format="png")["data"]))
            check(state["summary"].startswith(f"{listing['name']} — {listing['kind']} — "), f"{what}: summary {state['summary']!r}")
            for cell in state["cells"]:
                want = listing["graphics"][cell["index"]]["name"]
                check(cell["name"] == want, f"{what}: cell {cell['index']} named {cell['name']!r}, not {want!r}")
                painted = painted_pixels(png, cell["rect"])
                check(painted >= 200, f"{what}: cell {cell['index']} painted only {painted} pixels")
            check(page.run("document.getElementById('codepage').value") == codepage, f"{what}: not in code page {codepage}")
            title, want = page.run("document.title"), os.path.basename(library) + " — Kelvara viewer"
            check(title == want, f"{what}: titled {title!r}, not {want!r}")
            # Every request the page made: itself, and the data: and blob: URLs of what it holds.
            requests = [e["params"]["request"]["url"] for e in browser.events if e.get("method") == "Network.requestWillBeSent"]
            check(page_url in requests, f"{what}: the page itself was not seen among {requests[:3]}")
            for url in requests:
                check(url.startswith(("data:", "blob:")) or url == page_url,
                      f"{what}: the page asked for {url[:120]}")
            page.axe(axe_source, f"{what} as opened", check)
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    print(f"view: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
