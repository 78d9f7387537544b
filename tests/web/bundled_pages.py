#!/usr/bin/env python3
"""Pages that bundlers made of the installed npm package, loaded in headless Chromium.

    bundled_pages.py SITE EXPECTED_JSON NAME...

SITE holds one folder per NAME (esbuild, vite, webpack), each an index.html that imports
'kelvara', lists the library it was given and renders a graphic; it writes what it got into
document.body.dataset.result. Each folder served over http as a static host serves a site, its
page must answer EXPECTED_JSON (the listing and the SVG of the native build) with no error in
the console.
"""
import functools
import http.server
import json
import os
import sys
import tempfile
import shutil
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli"))
from contact_sheet import Browser  # noqa: E402


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    site, expected_file, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(expected_file) as f:
        expected = json.load(f)
    profile = tempfile.mkdtemp(prefix="kelvara-bundled-")
    browser = Browser(profile)
    failures = []
    try:
        target = next(t for t in browser.call("Target.getTargets")["targetInfos"] if t["type"] == "page")
        session = browser.call("Target.attachToTarget", targetId=target["targetId"], flatten=True)["sessionId"]
        for method in ("Page.enable", "Runtime.enable", "Log.enable"):
            browser.call(method, session)
        for name in names:
            browser.events.clear()
            server = serve(os.path.join(site, name))
            browser.call("Page.navigate", session, url=f"http://127.0.0.1:{server.server_port}/index.html")
            got = None
            while time.monotonic() < browser.deadline and got is None:
                got = browser.call("Runtime.evaluate", session, returnByValue=True,
                                   expression="document.body && document.body.dataset.result || null")["result"].get("value")
                time.sleep(0.05)
            if got is None:
                failures.append(f"{name}: the page never answered")
            elif json.loads(got) != expected:
                failures.append(f"{name}: the page answered {got[:300]}")
            for event in browser.events:
                if event.get("method") == "Runtime.exceptionThrown":
                    failures.append(f"{name}: exception: " + json.dumps(event["params"]["exceptionDetails"])[:300])
                elif event.get("method") == "Log.entryAdded" and event["params"]["entry"]["level"] == "error":
                    failures.append(f"{name}: console: " + event["params"]["entry"]["text"][:300])
            server.shutdown()
            server.server_close()
            print(f"bundled: {name}: {'answered as expected' if not any(f.startswith(name + ':') for f in failures) else 'FAILED'}")
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    for failure in failures:
        print("bundled:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
