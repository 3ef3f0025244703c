"""Driving the real page through WebDriver up to its editor: find elements, seed a project with one
detail, open that detail. Shared by the WebDriver tests that need the editor's fields."""

import subprocess
import uuid

from desktop_support import WINDOW_TITLE, wait_until
from webdriver_client import WebDriverError

START_TIMEOUT = 60  # sanitizer builds start slowly
DB = "sqlite:kelvo.db"
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"  # the W3C key of an element reference


class EditorDriving:
    """Mixed into a DriverTestCase."""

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

    def seed_detail(self, session):
        project, detail = str(uuid.uuid4()), str(uuid.uuid4())
        insert = ("INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at,"
                  " updated_at) VALUES (?, ?, ?, '', 1, 'active', ?, ?)")
        now = "2026-01-01T10:00:00.000Z"
        for values in ([project, None, "Dom", now, now], [detail, project, "Okna", now, now]):
            self.assertIn("ok", session.invoke("plugin:sql|execute",
                                               {"db": DB, "query": insert, "values": values}))
        self.reload(session)

    def reload(self, session):
        """Loads the page again, so that the projects view lists what was written straight into the
        database. A reload from inside the driver's own script call would not run the page's script,
        hence the timer."""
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
