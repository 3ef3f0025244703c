"""A minimal W3C WebDriver client over plain HTTP for WebKitWebDriver, which starts
`kelvo-automation` as its browser, and the few page actions the desktop tests, the kill test and the
desktop benchmarks share."""

import json
import os
import signal
import socket
import subprocess
import threading
import unittest
import urllib.error
import urllib.request

from desktop_support import TempHome, children_of, stop, wait_until

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"  # the W3C key of an element reference


def free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class WebDriverError(Exception):
    pass


class WebKitDriver:
    """Runs WebKitWebDriver on a free loopback port; the program it starts writes its stdout into
    the driver's, which is collected in `lines`. With a `target` ("host:port") the driver starts
    no program but connects there, to one already started with that WEBKIT_INSPECTOR_SERVER."""

    def __init__(self, env: dict, target: str = None):
        self.port = free_port()
        self.lines = []
        self._lock = threading.Lock()
        command = ["WebKitWebDriver", f"--port={self.port}"]
        if target is not None:
            command.append(f"--target={target}")
        self.process = subprocess.Popen(
            command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self._collector = threading.Thread(target=self._collect, daemon=True)
        self._collector.start()
        if not wait_until(self._listening, 10):
            self.close()
            raise WebDriverError("WebKitWebDriver did not start")

    def _collect(self):
        for line in self.process.stdout:
            with self._lock:
                self.lines.append(line.rstrip("\n"))

    def output(self) -> list:
        with self._lock:
            return list(self.lines)

    def _listening(self) -> bool:
        try:
            socket.create_connection(("127.0.0.1", self.port), 0.2).close()
            return True
        except OSError:
            return False

    def call(self, method: str, path: str, body=None, timeout: float = 120):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(
            f"http://127.0.0.1:{self.port}{path}", data=data, method=method,
            headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.load(response)["value"]
        except urllib.error.HTTPError as failure:
            raise WebDriverError(json.load(failure)["value"]) from None

    def new_session(self, binary: str = None) -> "Session":
        """A session on a program the driver starts from `binary`, or on its target."""
        wanted = {} if binary is None else {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": binary, "args": []}}}
        value = self.call("POST", "/session", {"capabilities": wanted})
        return Session(self, value["sessionId"])

    def close(self):
        # A program whose session never ended (a start that failed half way) outlives the driver and
        # keeps the driver's output open, so that the collector would wait for it for ever: it goes
        # first.
        for pid in children_of(self.process.pid)[1:]:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        stop(self.process)
        self._collector.join(10)
        self.process.stdout.close()


class Session:
    def __init__(self, driver: WebKitDriver, session_id: str):
        self.driver = driver
        self.path = f"/session/{session_id}"
        self.deleted = False

    def get(self, what: str):
        return self.driver.call("GET", f"{self.path}/{what}")

    def run(self, script: str, *args):
        return self.driver.call("POST", f"{self.path}/execute/sync",
                                {"script": script, "args": list(args)})

    def run_async(self, script: str, *args, timeout_ms: int = 30000):
        """Runs `script` with `done` as its last argument; answers what `done` was given."""
        self.driver.call("POST", f"{self.path}/timeouts", {"script": timeout_ms})
        return self.driver.call(
            "POST", f"{self.path}/execute/async",
            {"script": f"const done = arguments[arguments.length - 1]; {script}", "args": list(args)},
            timeout=timeout_ms / 1000 + 30)

    def invoke(self, name: str, args: dict, timeout_ms: int = 30000):
        """One request through the real channel; answers {"ok": result} or {"error": text}."""
        return self.run_async(
            "window.__KELVO_HOST__.invoke(arguments[0], arguments[1])"
            ".then((ok) => done({ ok }), (error) => done({ error }));", name, args,
            timeout_ms=timeout_ms)

    def element(self, xpath: str, timeout: float) -> str:
        """The reference of the first element that matches, once one does."""
        def find():
            try:
                return self.driver.call("POST", f"{self.path}/elements",
                                        {"using": "xpath", "value": xpath})
            except WebDriverError:
                return None  # the page is being loaded again
        found = wait_until(find, timeout)
        if not found:
            raise AssertionError(f"nothing matches {xpath}")
        return found[0][ELEMENT]

    def click(self, element: str):
        self.driver.call("POST", f"{self.path}/element/{element}/click", {})

    def type(self, element: str, text: str, timeout: float = 120):
        self.driver.call("POST", f"{self.path}/element/{element}/value", {"text": text},
                         timeout=timeout)

    def double_click(self, element: str):
        """A double press on the element, as an event dispatched in the page."""
        self.run("arguments[0].dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));",
                 {ELEMENT: element})

    def reload(self, timeout: float):
        """Loads the page again and waits for the new one, e.g. so that the projects view lists what
        was written straight into the database. A reload from inside the driver's own script call
        would not run the page's script, hence the timer."""
        self.run("window.__beforeReload = true; setTimeout(() => location.reload(), 0);")
        self.wait_for_new_page("__beforeReload", timeout)

    def wait_for_new_page(self, marker: str, timeout: float):
        """Waits until the page that holds `window[marker]` has been replaced by one whose interface
        is up."""
        def loaded():
            try:
                return self.run("return window[arguments[0]] === undefined"
                                " && document.querySelector('.app-shell') !== null;", marker)
            except WebDriverError:
                return False  # between the two pages
        if not wait_until(loaded, timeout):
            raise AssertionError("the page did not load again")

    def delete(self):
        """Ends the session, which closes the program's window."""
        if not self.deleted:
            self.deleted = True
            self.driver.call("DELETE", self.path)


class DriverTestCase(unittest.TestCase):
    """A test with a throw-away home and a WebKitWebDriver of its own, both gone afterwards."""

    def setUp(self):
        self.home = TempHome()
        self.addCleanup(self.home.remove)
        self.driver = WebKitDriver(self.home.env())
        self.addCleanup(self.driver.close)
