"""Closing the real program's window right after typing keeps what was typed: the window first lets
the page save its editor draft, and closes anyway when the page does not answer."""

import os
import subprocess
import unittest
import uuid

from desktop_support import WINDOW_TITLE, close_window, wait_until
from webdriver_client import DriverTestCase, WebDriverError

AUTOMATION = os.environ["KELVO_AUTOMATION_EXECUTABLE"]
START_TIMEOUT = 60  # sanitizer builds start slowly
DB = "sqlite:kelvo.db"
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"  # the W3C key of an element reference


class CloseFlushTest(DriverTestCase):
    def start(self):
        session = self.driver.new_session(AUTOMATION)
        self.addCleanup(self.end_session, session)
        return session

    @staticmethod
    def end_session(session):
        try:
            session.delete()
        except (WebDriverError, OSError):
            pass  # the program has ended with its window

    @staticmethod
    def element(session, xpath):
        def find():
            try:
                return session.driver.call(
                    "POST", f"{session.path}/elements", {"using": "xpath", "value": xpath})
            except WebDriverError:
                return None  # the page is being loaded again
        found = wait_until(find, START_TIMEOUT)
        if not found:
            raise AssertionError(f"nothing matches {xpath}")
        return found[0][ELEMENT]

    def button(self, session, name):
        return self.element(session, f"//button[normalize-space()='{name}']")

    def window_and_pid(self):
        found = wait_until(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", f"^{WINDOW_TITLE}$"],
            capture_output=True, text=True).stdout.split(), START_TIMEOUT)
        self.assertEqual(len(found or []), 1, "expected one Kelvo window")
        pid = subprocess.run(["xdotool", "getwindowpid", found[0]], capture_output=True,
                             text=True, check=True).stdout.strip()
        return found[0], int(pid)

    def assert_ends(self, pid):
        def ended():
            try:
                os.kill(pid, 0)
            except ProcessLookupError:
                return True
            # A child that has exited but is not yet reaped by the driver counts as ended.
            with open(f"/proc/{pid}/stat") as stat:
                return stat.read().split(") ", 1)[1].startswith("Z")
        self.assertTrue(wait_until(ended, 30), "the program did not end after its window was closed")

    def seed_detail(self, session):
        project, detail = str(uuid.uuid4()), str(uuid.uuid4())
        insert = ("INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at,"
                  " updated_at) VALUES (?, ?, ?, '', 1, 'active', ?, ?)")
        now = "2026-01-01T10:00:00.000Z"
        for values in ([project, None, "Dom", now, now], [detail, project, "Okna", now, now]):
            self.assertIn("ok", session.invoke("plugin:sql|execute",
                                               {"db": DB, "query": insert, "values": values}))
        # Loaded again so the projects view lists them; a reload from inside the driver's own script
        # call would not run the page's script, hence the timer.
        session.run("window.seededBeforeReload = true; setTimeout(() => location.reload(), 0);")

        def reloaded():
            try:
                return session.run("return window.seededBeforeReload === undefined"
                                   " && document.querySelector('.app-shell') !== null;")
            except WebDriverError:
                return False
        self.assertTrue(wait_until(reloaded, START_TIMEOUT), "the page did not load again")

    def open_detail(self, session):
        session.driver.call("POST", f"{session.path}/element/{self.button(session, 'Dom')}/click", {})
        detail = self.button(session, "Okna")
        session.run("arguments[0].dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));",
                    {ELEMENT: detail})
        return self.element(session, "//textarea[@aria-label='Treść detalu']")

    def test_text_typed_just_before_closing_is_there_after_a_restart(self):
        session = self.start()
        self.button(session, "Dodaj nowy")  # the page is up
        self.seed_detail(session)
        body = self.open_detail(session)
        window, pid = self.window_and_pid()
        session.driver.call("POST", f"{session.path}/element/{body}/value",
                            {"text": "Zamówić szybę"})
        # Well within the editor's 500 ms pause: only the close can save this.
        close_window(window)
        self.assert_ends(pid)
        self.end_session(session)

        again = self.start()
        rows = again.invoke("plugin:sql|select", {
            "db": DB, "query": "SELECT body FROM notes WHERE title = 'Okna'", "values": []})
        self.assertEqual(rows, {"ok": [{"body": "Zamówić szybę"}]})

    def test_a_page_that_never_answers_does_not_keep_the_window_open(self):
        session = self.start()
        self.button(session, "Dodaj nowy")  # the page is up
        session.run("window.__KELVO_BEFORE_CLOSE__ = () => new Promise(() => {});")
        window, pid = self.window_and_pid()
        close_window(window)
        self.assert_ends(pid)


if __name__ == "__main__":
    unittest.main(verbosity=2)
