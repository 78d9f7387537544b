#!/usr/bin/env python3
"""Loads a contact sheet in headless Chromium and checks that it shows every graphic.

    contact_sheet.py INDEX_HTML SCREENSHOT_PNG CELLS

Drives the browser over its DevTools pipe (no packages needed): loads the page, waits until
every image of the sheet has loaded, takes a screenshot of the whole page into SCREENSHOT_PNG,
and checks that there are CELLS cells, that each image decoded with a size, and that each
image's box in the screenshot is painted (not blank). Exit status 0 when all holds.
"""
import base64
import fcntl
import json
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

TIMEOUT = 60  # seconds for the whole run


class Browser:
    def __init__(self, profile):
        chromium = shutil.which("chromium")
        if not chromium:
            sys.exit("contact_sheet: chromium is not installed (scripts/setup installs it)")
        to_r, to_w = os.pipe()
        from_r, from_w = os.pipe()
        # The browser reads commands on fd 3 and answers on fd 4.
        child_in = fcntl.fcntl(to_r, fcntl.F_DUPFD_CLOEXEC, 10)
        child_out = fcntl.fcntl(from_w, fcntl.F_DUPFD_CLOEXEC, 10)
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--remote-debugging-pipe", "--hide-scrollbars",
                 "--window-size=1000,800", "about:blank"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox

        def pipes():
            os.dup2(child_in, 3)
            os.dup2(child_out, 4)

        self.log = open(os.path.join(profile, "chromium.log"), "wb")
        self.proc = subprocess.Popen([chromium] + flags, preexec_fn=pipes, close_fds=False,
                                     stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        for fd in (to_r, from_w, child_in, child_out):
            os.close(fd)
        self.send_fd, self.recv_fd = to_w, from_r
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.deadline = time.monotonic() + TIMEOUT

    def _message(self):
        while b"\0" not in self.buffer:
            left = self.deadline - time.monotonic()
            if left <= 0 or not select.select([self.recv_fd], [], [], left)[0]:
                raise TimeoutError("no answer from chromium")
            chunk = os.read(self.recv_fd, 1 << 20)
            if not chunk:
                raise EOFError("chromium went away")
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.send_fd, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._message()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply["result"]
            self.events.append(reply)

    def wait_event(self, method):
        while True:
            for i, event in enumerate(self.events):
                if event.get("method") == method:
                    return self.events.pop(i)
            self.events.append(self._message())

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self.send_fd)
        os.close(self.recv_fd)
        self.log.close()


def decode_png(data):
    """The pixels of an 8-bit RGB or RGBA PNG as (width, height, channels, rows of bytes)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), f"unexpected PNG format {depth}/{colour}"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 255
        elif kind == 2:
            row = bytearray((a + b) & 255 for a, b in zip(row, previous))
        elif kind == 3:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = row[i - channels] if i >= channels else 0
                b, c = previous[i], previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        previous = row
    return width, height, channels, rows


def painted_pixels(png, rect):
    """Pixels inside rect (x, y, w, h) that are clearly not the white of an empty cell."""
    width, height, channels, rows = png
    x0, y0 = max(0, int(rect[0]) + 1), max(0, int(rect[1]) + 1)
    x1, y1 = min(width, int(rect[0] + rect[2]) - 1), min(height, int(rect[1] + rect[3]) - 1)
    count = 0
    for y in range(y0, y1):
        row = rows[y]
        for x in range(x0, x1):
            i = x * channels
            if min(row[i], row[i + 1], row[i + 2]) < 235:
                count += 1
    return count


SHEET_STATE = """JSON.stringify({
  height: document.documentElement.scrollHeight,
  scripts: document.scripts.length,
  cells: Array.from(document.querySelectorAll('li.cell'), cell => {
    const img = cell.querySelector('img');
    const r = (img || cell).getBoundingClientRect();
    return {id: cell.id, src: img ? img.getAttribute('src') : null,
            complete: img ? img.complete : true, width: img ? img.naturalWidth : 0,
            height: img ? img.naturalHeight : 0, rect: [r.x, r.y, r.width, r.height]};
  })
})"""


def sheet_state(browser, session):
    result = browser.call("Runtime.evaluate", session, expression=SHEET_STATE, returnByValue=True)
    return json.loads(result["result"]["value"])


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sheet, screenshot, cells = os.path.abspath(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    profile = tempfile.mkdtemp(prefix="kelvara-chromium-")
    browser = Browser(profile)
    failures = []
    try:
        page = next(t for t in browser.call("Target.getTargets")["targetInfos"] if t["type"] == "page")
        session = browser.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        browser.call("Page.enable", session)
        browser.call("Emulation.setDeviceMetricsOverride", session, width=1000, height=800,
                     deviceScaleFactor=1, mobile=False)
        browser.call("Page.navigate", session, url="file://" + sheet)
        browser.wait_event("Page.loadEventFired")
        # Make the whole sheet the viewport, so that lazily loaded pictures load too.
        state = sheet_state(browser, session)
        browser.call("Emulation.setDeviceMetricsOverride", session, width=1000, height=state["height"],
                     deviceScaleFactor=1, mobile=False)
        while not all(c["complete"] for c in state["cells"]) and time.monotonic() < browser.deadline:
            time.sleep(0.1)
            state = sheet_state(browser, session)
        time.sleep(0.2)  # a frame for the last decoded picture to be painted
        state = sheet_state(browser, session)
        shot = base64.b64decode(browser.call("Page.captureScreenshot", session, format="png")["data"])
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)

    with open(screenshot, "wb") as f:
        f.write(shot)
    png = decode_png(shot)
    if state["scripts"]:
        failures.append(f"the page has {state['scripts']} script elements")
    if len(state["cells"]) != cells:
        failures.append(f"{len(state['cells'])} cells, expected {cells}")
    for cell in state["cells"]:
        if not cell["src"]:
            failures.append(f"{cell['id']}: no picture")
        elif not cell["complete"] or cell["width"] <= 0 or cell["height"] <= 0:
            failures.append(f"{cell['id']}: {cell['src']} did not load")
        else:
            painted = painted_pixels(png, cell["rect"])
            if painted < 200:
                failures.append(f"{cell['id']}: {cell['src']} painted only {painted} pixels")
    for failure in failures:
        print("contact_sheet:", failure, file=sys.stderr)
    print(f"contact_sheet: {len(state['cells'])} cells checked, screenshot {screenshot}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
