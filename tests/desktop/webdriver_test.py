"""The real program driven through WebKitWebDriver: `kelvo-automation` is the same shell with
automation allowed and each page request named on stdout."""

import os
import socket
import subprocess
import threading
import unittest

from desktop_support import TempHome, stop, wait_until
from webdriver_client import DriverTestCase, WebKitDriver, free_port

AUTOMATION = os.environ["KELVO_AUTOMATION_EXECUTABLE"]


class WebDriverTest(DriverTestCase):
    def start(self):
        session = self.driver.new_session(AUTOMATION)
        self.addCleanup(session.delete)
        return session

    def test_page_loads_and_its_first_request_reaches_the_host(self):
        session = self.start()
        self.assertEqual(session.get("title"), "Kelvo")
        self.assertEqual(session.get("url"), "kelvo://main/index.html")
        requests = wait_until(
            lambda: [line for line in self.driver.output() if line.startswith("request ")], 60)
        self.assertTrue(requests, "the page sent no request to the host")
        self.assertEqual(requests[0], "request plugin:sql|load")

    def test_requests_travel_the_channel_to_the_real_bridge_and_back(self):
        session = self.start()
        self.assertEqual(
            session.invoke("plugin:sql|select", {
                "db": "sqlite:kelvo.db",
                "query": "SELECT version, ? AS echo FROM _kelvo_migrations ORDER BY version",
                "values": ["zażółć"]}),
            {"ok": [{"version": 1, "echo": "zażółć"}, {"version": 2, "echo": "zażółć"}]})
        # Failures arrive as the bare error text.
        self.assertEqual(session.invoke("no_such_command", {}),
                         {"error": "Command no_such_command not found"})
        # Values JSON cannot carry are refused by the page side, not sent as something else.
        self.assertEqual(
            session.run_async("window.__KELVO_HOST__.invoke('plugin:sql|select', { x: 1n })"
                              ".then(() => done('sent'), (error) => done(typeof error));"),
            "string")

    def test_page_cannot_leave_its_origin_or_open_windows(self):
        session = self.start()
        self.assertIsNone(session.run("return window.open('https://example.com/');"))
        session.run("window.location.href = 'https://example.com/';")
        session.run("document.body.insertAdjacentHTML('beforeend',"
                    " '<a id=away href=\"data:text/html,away\">x</a>'); away.click();")
        self.assertEqual(session.invoke("plugin:sql|load", {"db": "sqlite:kelvo.db"}),
                         {"ok": "sqlite:kelvo.db"})
        self.assertEqual(session.get("url"), "kelvo://main/index.html")

    def test_local_storage_survives_a_restart(self):
        first = self.start()
        first.run("localStorage.setItem('kelvo-test', 'zachowane');")
        first.delete()
        second = self.start()
        self.assertEqual(second.run("return localStorage.getItem('kelvo-test');"), "zachowane")

    def test_gtks_dark_preference_gives_the_dark_look(self):
        look = ("return [matchMedia('(prefers-color-scheme: dark)').matches,"
                " getComputedStyle(document.body).backgroundColor];")
        light = self.start()
        self.assertEqual(light.run(look), [False, "rgb(255, 255, 255)"])
        light.delete()
        dark_driver = WebKitDriver(self.home.env(GTK_THEME="Adwaita:dark"))
        self.addCleanup(dark_driver.close)
        dark = dark_driver.new_session(AUTOMATION)
        self.addCleanup(dark.delete)
        self.assertEqual(dark.run(look), [True, "rgb(23, 24, 27)"])


def relay(source: socket.socket, sink: socket.socket):
    """Copies what `source` sends to `sink` until either end closes."""
    try:
        while data := source.recv(65536):
            sink.sendall(data)
    except OSError:
        pass
    for end in (source, sink):
        try:
            end.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


class EarlySessionTest(unittest.TestCase):
    """WebDriver's request for a session may reach the program at the first turn of its main loop;
    a program that turned its loop before its web context allowed automation lost that request, and
    the session never started. Here the request is waiting before the program starts: a relay
    between WebKitWebDriver (pointed at it as the driver's target) and the program takes the
    driver's first message and hands it over the moment the program's inspector server listens."""

    def test_a_session_asked_for_before_the_program_listens_starts(self):
        home = TempHome()
        self.addCleanup(home.remove)
        meeting = socket.create_server(("127.0.0.1", 0))
        self.addCleanup(meeting.close)
        meeting.settimeout(60)
        driver = WebKitDriver(home.env(), target=f"127.0.0.1:{meeting.getsockname()[1]}")
        self.addCleanup(driver.close)

        started = {}
        asking = threading.Thread(target=lambda: started.update(session=driver.new_session()))
        asking.start()
        from_driver, _ = meeting.accept()
        self.addCleanup(from_driver.close)
        from_driver.settimeout(60)
        request = from_driver.recv(65536)
        from_driver.settimeout(None)

        inspector = free_port()
        program = subprocess.Popen(
            [AUTOMATION], env=home.env(WEBKIT_INSPECTOR_SERVER=f"127.0.0.1:{inspector}"),
            stdout=subprocess.DEVNULL)
        self.addCleanup(stop, program)
        to_program = wait_until(lambda: self.connect(inspector), 60, step=0.001)
        self.assertIsNotNone(to_program, "the program's inspector server never listened")
        self.addCleanup(to_program.close)
        to_program.sendall(request)
        for source, sink in ((from_driver, to_program), (to_program, from_driver)):
            threading.Thread(target=relay, args=(source, sink), daemon=True).start()

        asking.join()
        self.assertIn("session", started, "the session did not start")
        session = started["session"]
        self.addCleanup(session.delete)
        self.assertEqual(session.get("url"), "kelvo://main/index.html")

    @staticmethod
    def connect(port: int):
        try:
            return socket.create_connection(("127.0.0.1", port))
        except OSError:
            return None


if __name__ == "__main__":
    unittest.main(verbosity=2)
