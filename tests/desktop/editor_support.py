"""Driving the real page through WebDriver up to its editor: seed a project with one detail, open
that detail. Shared by the WebDriver tests that need the editor's fields."""

import subprocess
import uuid

from desktop_support import WINDOW_TITLE, wait_until

START_TIMEOUT = 60  # sanitizer builds start slowly
DB = "sqlite:kelvo.db"


class EditorDriving:
    """Mixed into a DriverTestCase."""

    @staticmethod
    def button(session, name):
        return session.element(f"//button[normalize-space()='{name}']", START_TIMEOUT)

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
        session.reload(START_TIMEOUT)

    def open_detail(self, session):
        session.click(self.button(session, "Dom"))
        session.double_click(self.button(session, "Okna"))
        return session.element("//textarea[@aria-label='Treść detalu']", START_TIMEOUT)
