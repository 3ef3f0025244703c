"""Closing the real program's window right after typing keeps what was typed: the window first lets
the page save its editor draft, and closes anyway when the page does not answer."""

import os
import unittest

from desktop_support import close_window, process_ended, wait_until
from editor_support import DB, EditorDriving
from webdriver_client import DriverTestCase, WebDriverError

AUTOMATION = os.environ["KELVO_AUTOMATION_EXECUTABLE"]


class CloseFlushTest(EditorDriving, DriverTestCase):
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

    def assert_ends(self, pid):
        self.assertTrue(wait_until(lambda: process_ended(pid), 30),
                        "the program did not end after its window was closed")

    def test_text_typed_just_before_closing_is_there_after_a_restart(self):
        session = self.start()
        self.button(session, "Dodaj nowy")  # the page is up
        self.seed_detail(session)
        body = self.open_detail(session)
        window, pid = self.window_and_pid()
        session.type(body, "Zamówić szybę")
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
