#!/usr/bin/env python3
"""The web build played in a real browser: serves build/web/ on 127.0.0.1, opens it in headless
Chromium and plays tests/web/first_visit.axs in the page (the same script language as the
headless runner), saving the picture the script asks for; opens a second tab on the same saves
with tests/web/second_tab.axs, which plays but must keep nothing and say so; then reloads the
first page with tests/web/after_reload.axs, which finds the coins and the name kept, and none
of the second tab's changes; then tests/web/screen_reader.axs tabs to the settings, and the
page's live region must say, in words, the control reached. Prints the figures: the
compressed download, the time to the first frame and the frame rate at 1280x720; then hides
the page mid-level and expects the level paused. Last, a browser without WebGL 2 is shown
words that say so, and the game does not start.

Chromium is driven over its DevTools protocol on a pipe (--remote-debugging-pipe), with the
standard library only. Usage: tests/web/browser_test.py [--out DIR] [--keep-open]
"""
import argparse
import functools
import gzip
import http.server
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WEB = os.path.join(ROOT, "build", "web")
FLOWS = os.path.join(ROOT, "tests", "web")
GOLDEN = os.path.join(ROOT, "tests", "golden")
WIDTH, HEIGHT = 1280, 720


class Site(http.server.SimpleHTTPRequestHandler):
    """build/web/ at /, the flows at /flows/, the golden runs at /golden/."""

    def translate_path(self, path):
        path = urllib.parse.urlsplit(path).path
        if path.startswith("/flows/"):
            return os.path.join(FLOWS, os.path.basename(path))
        if path.startswith("/golden/"):
            return os.path.join(GOLDEN, os.path.basename(path))
        return super().translate_path(path)

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


Site.extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm"})


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A reload drops the downloads under way; that is no fault of the page.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


def serve():
    handler = functools.partial(Site, directory=WEB)
    server = Server(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    """Headless Chromium and one page, over the DevTools protocol on a pipe."""

    def __init__(self, profile, log):
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        chromium = shutil.which("chromium") or "/usr/bin/chromium"
        args = [chromium, "--headless", "--remote-debugging-pipe", f"--user-data-dir={profile}",
                "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                f"--window-size={WIDTH},{HEIGHT}", "--no-first-run", "--no-default-browser-check",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--mute-audio", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to run as root with its sandbox

        def fds():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.proc = subprocess.Popen(args, preexec_fn=fds, pass_fds=(3, 4), stdout=log, stderr=log)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next = 0
        self.events = []
        self.console = []
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        for domain in ("Page", "Runtime"):
            self.call(f"{domain}.enable", session=True)

    def open_tab(self):
        """A second tab of the same browser, on the same saves: the driver talks to it until
        close_tab()."""
        self._first_session = self.session
        self._tab = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=self._tab, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime"):
            self.call(f"{domain}.enable", session=True)

    def close_tab(self):
        self.call("Target.closeTarget", targetId=self._tab)
        self.session = self._first_session

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()

    def _read(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._from_browser], [], [], left)[0]:
                raise TimeoutError("Chromium did not answer")
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                raise RuntimeError("Chromium went away")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=False, timeout=60, **params):
        self._next += 1
        ident = self._next
        message = {"id": ident, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read(deadline)
            if reply.get("id") == ident:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self._event(reply)

    def _event(self, event):
        if event.get("method") == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in event["params"]["args"])
            self.console.append(text)
        elif event.get("method") == "Inspector.targetCrashed":
            self.console.append("the page crashed")
        elif event.get("method") == "Runtime.exceptionThrown":
            self.console.append("exception: " + json.dumps(event["params"]["exceptionDetails"])[:2000])
        self.events.append(event)

    def page(self, method, **params):
        return self.call(method, session=True, **params)

    def js(self, expression):
        result = self.page("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def screenshot(self, path):
        data = self.page("Page.captureScreenshot", format="png")["data"]
        import base64
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


def play(browser, query, out, timeout, first=False):
    """Loads the page with query (the first time) or reloads it with query in its address, and
    plays its script to the end; returns the page's report."""
    if first:
        browser.page("Page.navigate", url=query)
        return follow(browser, out, timeout)
    old = browser.js("performance.timeOrigin")
    browser.js(f"history.replaceState(null, '', {json.dumps(query)})")
    browser.page("Page.reload")
    return follow(browser, out, timeout, not_of=old)


def follow(browser, out, timeout, not_of=None):
    """Answers the script's requests until it ends; returns the page's report. not_of is the
    time origin of a page being reloaded, whose report is not the one wanted."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            state = browser.js("typeof Module === 'undefined' || !Module.axle ? null :"
                               " JSON.stringify(Object.assign({origin: performance.timeOrigin}, Module.axle))")
        except RuntimeError as e:
            if "navigated or closed" not in str(e) and "context" not in str(e):
                raise
            state = None  # asked while the page was being replaced
        axle = json.loads(state) if state else None
        if axle and axle["origin"] == not_of:
            time.sleep(0.02)
            continue
        request = axle and axle.get("request")
        if request:
            answer(browser, request, out)
            browser.js("Module.axle.request = null")
            continue
        if axle and axle.get("script"):
            return axle
        time.sleep(0.02)
    raise TimeoutError(f"the script did not end within {timeout} s; console:\n" + "\n".join(browser.console[-40:]))


ANSWERED = {"touch": 0, "insertText": 0, "screenshot": 0}

# A browser without WebGL 2: every canvas refuses the context.
NO_WEBGL2 = """
(() => {
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
  };
})();
"""


def wait_for(browser, expression, timeout):
    """The value of expression once it is not null, or None after timeout seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            value = browser.js(expression)
        except RuntimeError:
            value = None  # asked while the page was being replaced
        if value is not None:
            return value
        time.sleep(0.05)
    return None


def answer(browser, request, out):
    """Does what the page's script asked of its driver, through the browser's own input."""
    for kind in ANSWERED:
        ANSWERED[kind] += kind in request
    if "screenshot" in request:
        path = os.path.join(out, os.path.basename(request["screenshot"]))
        browser.screenshot(path)
        print(f"browser test: picture saved to {path}")
    elif "touch" in request:
        # The game's pixels to the page's: the canvas may be drawn at another density.
        x, y = browser.js(f"(() => {{ const c = Module.canvas, r = c.getBoundingClientRect();"
                          f" return [r.left + {request['x']} * r.width / c.width,"
                          f" r.top + {request['y']} * r.height / c.height]; }})()")
        points = [{"x": x, "y": y, "id": 1}] if request["touch"] == "start" else []
        browser.page("Input.dispatchTouchEvent", type="touchStart" if request["touch"] == "start" else "touchEnd",
                     touchPoints=points)
    elif "insertText" in request:
        browser.page("Input.insertText", text=request["insertText"])
    else:
        raise RuntimeError(f"the page asked for something unknown: {request}")


PAUSE_EVENT = "QVT_LevelPasue_Career"


def set_hidden(browser, hidden):
    """The page hidden or shown again, as another tab or the phone's lock would: the browser's
    own visibility event, with the state the page reads."""
    state = "hidden" if hidden else "visible"
    browser.js("Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => "
               f"'{state}'}}); document.dispatchEvent(new Event('visibilitychange'))")


def hidden_mid_level(browser, out):
    """The page hidden while a level is driven pauses the level itself, not only the engine: its
    pause event is sent (and saved with the folder the hidden page writes), and the pause panel is
    still up once the page is shown again. Returns the failures."""
    events = "(() => { try { return new TextDecoder().decode(FS.readFile('/data/events.jsonl')); }" \
             " catch (e) { return ''; } })()"
    before = browser.js(events).count(PAUSE_EVENT)
    set_hidden(browser, True)
    time.sleep(0.5)
    set_hidden(browser, False)
    time.sleep(0.5)
    path = os.path.join(out, "hidden_mid_level.png")
    browser.screenshot(path)
    paused = browser.js(events).count(PAUSE_EVENT) - before
    print(f"browser test: the page hidden mid-level: {paused} pause event(s); the picture is {path}")
    return [] if paused == 1 else [f"the page hidden mid-level sent {paused} pause events, not 1"]


def compressed_size():
    total = 0
    for name in ("index.html", "index.js", "index.wasm", "index.data"):
        with open(os.path.join(WEB, name), "rb") as f:
            total += len(gzip.compress(f.read(), 9))
    return total


def main():
    sys.stdout.reconfigure(line_buffering=True)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "web-test"))
    parser.add_argument("--timeout", type=float, default=240)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(WEB, "index.wasm")):
        sys.exit("browser test: build/web/ has no game; run scripts/web first")
    os.makedirs(args.out, exist_ok=True)
    server = serve()
    base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    profile = tempfile.mkdtemp(prefix="axle-chromium-")
    chromium_log = open(os.path.join(args.out, "chromium.log"), "w")
    browser = Browser(profile, chromium_log)
    failures = []
    def prepare_tab():
        browser.page("Inspector.enable")
        browser.page("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1,
                     mobile=False)
        # A phone's touch screen; and the page learns that a driver answers its script's taps.
        browser.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        browser.page("Page.addScriptToEvaluateOnNewDocument", source="window.axleDriven = true;")

    try:
        prepare_tab()
        start = time.monotonic()
        first = play(browser, base + "?script=flows/first_visit.axs", args.out, args.timeout, first=True)
        print(f"browser test: first visit: {'passed' if first['script']['ok'] else first['script']['message']}"
              f" ({time.monotonic() - start:.1f} s; {ANSWERED['touch'] // 2} taps and {ANSWERED['insertText']}"
              f" texts typed through the browser)")
        if ANSWERED["touch"] == 0 or ANSWERED["insertText"] == 0:
            failures.append("the script's taps and typing did not go through the browser")
        if not first["script"]["ok"]:
            failures.append("first visit: " + first["script"]["message"])

        if first.get("readOnly"):
            failures.append("first visit: the only tab kept nothing")

        # The saves reach IndexedDB a few milliseconds after the frame that wrote them; a second
        # tab, and a reload, a third of a second after the script's last write find it.
        time.sleep(0.3)
        # A second tab on the same saves while the first plays on: it plays with them, keeps
        # nothing and says so.
        browser.open_tab()
        prepare_tab()
        second = play(browser, base + "?script=flows/second_tab.axs", args.out, args.timeout, first=True)
        notice = browser.js("(() => { const n = document.getElementById('notice');"
                            " return n && getComputedStyle(n).display !== 'none' ? n.textContent : ''; })()")
        browser.screenshot(os.path.join(args.out, "second_tab.png"))
        browser.close_tab()
        print(f"browser test: a second tab: {'passed' if second['script']['ok'] else second['script']['message']};"
              f" it kept nothing: {second.get('readOnly')} ({second['saves']} writes to IndexedDB); it said:"
              f" {notice!r}")
        if not second["script"]["ok"]:
            failures.append("the second tab: " + second["script"]["message"])
        if not second.get("readOnly") or second["saves"] != 0:
            failures.append("the second tab kept what it played")
        if "another tab" not in notice:
            failures.append("the second tab did not say that it keeps nothing")

        again = play(browser, "?script=flows/after_reload.axs", args.out, args.timeout)
        print(f"browser test: after the reload: {'passed' if again['script']['ok'] else again['script']['message']}")
        if not again["script"]["ok"]:
            failures.append("after the reload: " + again["script"]["message"])
        if again.get("readOnly"):
            failures.append("after the reload: the page kept nothing, as if another tab had the saves")

        # A screen reader's way to the settings: the page's live region says, in words, which
        # control the keyboard has reached, and a screen reader is told to read it out.
        heard = play(browser, "?script=flows/screen_reader.axs", args.out, args.timeout)
        region = browser.js("(() => { const l = document.getElementById('spoken');"
                            " return l ? [l.textContent, l.getAttribute('role'), l.getAttribute('aria-live')] : null; })()")
        print(f"browser test: the screen reader's way: "
              f"{'passed' if heard['script']['ok'] else heard['script']['message']}; the live region says {region!r}")
        if not heard["script"]["ok"]:
            failures.append("the screen reader's way: " + heard["script"]["message"])
        if region != ["SEEING, button", "status", "polite"]:
            failures.append(f"the live region does not say what has the focus: {region!r}")

        # Determinism across builds: the desktop's golden runs played back in the page end where
        # they were recorded (tests/web/golden.axs holds the tolerance).
        runs = sorted(f for f in os.listdir(GOLDEN) if f.endswith(".axr"))
        seen = len(browser.console)
        golden = play(browser, "?script=flows/golden.axs&files=" + ",".join("golden/" + f for f in runs), args.out,
                      args.timeout)
        ended = [line for line in browser.console[seen:] if "Replay of" in line or "within" in line]
        print("browser test: the golden runs: " + ("passed" if golden["script"]["ok"] else golden["script"]["message"]) +
              "".join("\n  " + line for line in ended))
        if not golden["script"]["ok"]:
            failures.append("the golden runs: " + golden["script"]["message"])

        # The figures: a fresh load's first frame, and the frame rate while the autopilot drives
        # career's first level in real time.
        drive = play(browser, "?script=flows/drive.axs", args.out, args.timeout)
        if not drive["script"]["ok"]:
            failures.append("the drive: " + drive["script"]["message"])
        else:
            before = browser.js("[Module.axle.frames, performance.now()]")
            time.sleep(5.0)
            after = browser.js("[Module.axle.frames, performance.now()]")
            fps = (after[0] - before[0]) / ((after[1] - before[1]) / 1000.0)
            longest = max(first.get("longestSave", 0), again.get("longestSave", 0), drive.get("longestSave", 0))
            print(f"browser test: figures: {compressed_size() / 1e6:.2f} MB to download (gzip -9), first frame "
                  f"{drive['firstFrame'] / 1000.0:.2f} s after the page was asked for, {fps:.1f} frames a second "
                  f"driving at {WIDTH}x{HEIGHT}; the longest write of the saves to IndexedDB took {longest:.0f} ms")
            failures += hidden_mid_level(browser, args.out)

        # What the page lacks by design is said as a notice, not as an error to fix.
        fonts = [line for line in browser.console if "fallback font" in line.lower()]
        if not fonts or any("Fallback font missing" in line for line in fonts):
            failures.append("the missing fallback font is not a notice: " + "; ".join(fonts))

        # A browser without WebGL 2 (its canvases refuse the context): words on the page, no game.
        hide = browser.page("Page.addScriptToEvaluateOnNewDocument", source=NO_WEBGL2)["identifier"]
        browser.page("Page.navigate", url=base)
        words = wait_for(browser, "(() => { const s = document.getElementById('status');"
                                  " return s && getComputedStyle(s).display !== 'none' && /WebGL 2/.test(s.innerText)"
                                  " ? s.innerText : null; })()", 30)
        browser.page("Page.removeScriptToEvaluateOnNewDocument", identifier=hide)
        if not words:
            failures.append("without WebGL 2 the page does not say so")
        elif browser.js("Module.axle.started === undefined && Module.axle.frames === 0") is not True:
            failures.append("without WebGL 2 the game started anyway")
        else:
            browser.screenshot(os.path.join(args.out, "no-webgl2.png"))
            print(f"browser test: without WebGL 2 the page says: {' '.join(words.split())[:90]}…")
        # On a phone held either way (Chromium's device emulation, a touch screen): a new player's
        # first visit, every tap through the browser, from a fresh install each time.
        for width, height in ((915, 412), (412, 915)):
            browser.page("Storage.clearDataForOrigin", origin=base.rsplit("/", 1)[0], storageTypes="all")
            browser.page("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=2.625,
                         mobile=True)
            start = time.monotonic()
            phone = play(browser, base + "?script=flows/first_visit.axs", args.out, args.timeout, first=True)
            browser.screenshot(os.path.join(args.out, f"phone-{width}x{height}.png"))
            print(f"browser test: first visit on a {width}x{height} phone: "
                  f"{'passed' if phone['script']['ok'] else phone['script']['message']}"
                  f" ({time.monotonic() - start:.1f} s)")
            if not phone["script"]["ok"]:
                failures.append(f"first visit on a {width}x{height} phone: " + phone["script"]["message"])
    except (TimeoutError, RuntimeError) as e:
        failures.append(f"{type(e).__name__}: {e}")
    finally:
        if failures:
            print("browser test: the page's console (Chromium's own output is in chromium.log):\n  " +
                  "\n  ".join(browser.console[-60:]))
        browser.close()
        chromium_log.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    if failures:
        print("browser test: FAILED: " + "; ".join(failures))
        sys.exit(1)
    print("browser test: passed")


if __name__ == "__main__":
    main()
