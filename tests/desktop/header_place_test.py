"""The header stays where it is in the real program, read from the page's geometry: at start, after
"Powrót" from the editor and from the archive, at the window's first size and at its smallest, with
a few projects and with a list far longer than the window. The list scrolls under the header; the
window itself never does."""

import os
import subprocess
import time
import unittest

from desktop_support import wait_until, window_size
from editor_support import DB, START_TIMEOUT, EditorDriving
from webdriver_client import DriverTestCase

AUTOMATION = os.environ["KELVO_AUTOMATION_EXECUTABLE"]

# Where the header, the window's scroll and the first row in sight stand.
PLACES = """
const header = document.querySelector('.app-header').getBoundingClientRect();
const view = document.querySelector('[data-view-scroller]');
const rows = [...document.querySelectorAll('.project-row')]
  .map((row) => ({ title: row.querySelector('.row-title-button').textContent,
                   top: row.getBoundingClientRect().top, bottom: row.getBoundingClientRect().bottom }))
  .filter((row) => row.bottom > header.bottom).sort((a, b) => a.top - b.top);
return {
  headerTop: header.top,
  headerBottom: header.bottom,
  windowScroll: window.scrollY,
  pageTaller: document.documentElement.scrollHeight - window.innerHeight,
  viewScroll: view.scrollTop,
  firstRowTop: rows.length ? rows[0].top : null,
  firstRowTitle: rows.length ? rows[0].title : null,
};
"""


class HeaderPlaceTest(EditorDriving, DriverTestCase):
    def start(self, projects: int, details: int = 0):
        self.session = self.driver.new_session(AUTOMATION)
        self.addCleanup(self.session.delete)
        self.button(self.session, "Dodaj nowy")  # the page is up
        now = "2026-01-01T10:00:00.000Z"
        self.assertIn("ok", self.session.invoke("plugin:sql|execute", {
            "db": DB,
            "query": "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                     " INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at,"
                     " updated_at) SELECT printf('00000000-0000-4000-8000-%012d', i), NULL,"
                     " 'Projekt ' || i, '', i, 'active', ?, ? FROM n",
            "values": [projects, now, now]}))
        self.assertIn("ok", self.session.invoke("plugin:sql|execute", {
            "db": DB,
            "query": "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                     " INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at,"
                     " updated_at) SELECT printf('00000000-0000-4000-9000-%012d', i),"
                     " '00000000-0000-4000-8000-000000000001', 'Detal ' || i, '', i, 'active', ?, ?"
                     " FROM n",
            "values": [details, now, now]}))
        self.session.reload(START_TIMEOUT)
        self.button(self.session, "Projekt 1")
        self.window, _ = self.window_and_pid()

    def resize(self, width: int, height: int):
        subprocess.run(["xdotool", "windowsize", self.window, str(width), str(height)], check=True)
        self.assertTrue(wait_until(lambda: window_size(self.window) == (width, height), 10))
        # The page lays itself out for the new size.
        self.assertTrue(wait_until(
            lambda: self.session.run("return [innerWidth, innerHeight];") == [width, height], 10))

    def places(self) -> dict:
        return self.session.run(PLACES)

    def assert_header_in_place(self, when: str, first_row_whole: bool = False):
        """The header at the top of an unscrolled window; and, for a list at its top, its first row
        whole below the header."""
        places = self.places()
        self.assertEqual(places["headerTop"], 0, f"{when}: the header moved: {places}")
        self.assertEqual(places["windowScroll"], 0, f"{when}: the window scrolled: {places}")
        self.assertLessEqual(places["pageTaller"], 0, f"{when}: the page is taller than the window")
        if first_row_whole:
            self.assertGreaterEqual(places["firstRowTop"], places["headerBottom"] - 0.5,
                                    f"{when}: the first row is cut: {places}")

    def scroll_list_by(self, distance: int):
        self.session.run("document.querySelector('[data-view-scroller]').scrollBy(0, arguments[0]);",
                         distance)
        time.sleep(0.3)  # the rows follow on the next frames

    def test_a_few_projects_never_scroll_the_page_at_the_first_size_and_the_smallest(self):
        self.start(projects=4)
        self.assert_header_in_place("at start", first_row_whole=True)
        self.resize(520, 420)
        self.assert_header_in_place("at 520 x 420", first_row_whole=True)
        self.scroll_list_by(200)
        self.assertEqual(self.places()["viewScroll"], 0, "four projects fit: nothing to scroll")
        self.assert_header_in_place("at 520 x 420, after a scroll", first_row_whole=True)

    def test_a_long_list_scrolls_under_the_header_and_powrot_leaves_the_header_in_place(self):
        self.start(projects=200, details=3)
        self.resize(520, 420)
        self.scroll_list_by(2000)
        self.assertGreater(self.places()["viewScroll"], 1000, "the list did not scroll")
        self.assert_header_in_place("with the list scrolled")

        # Back from the editor: a detail of the first project, opened from the list's top.
        self.scroll_list_by(-100000)
        self.session.double_click(self.open_first_detail())
        back = self.button(self.session, "Powrót")
        self.assert_header_in_place("in the editor")
        self.session.click(back)
        self.button(self.session, "Projekt 1")
        self.assert_header_in_place("after Powrót from the editor", first_row_whole=True)

        # Back from the archive, with the list scrolled far down before: back where it was.
        self.scroll_list_by(3000)
        left = self.places()
        self.session.click(self.session.element("//button[@aria-label='Menu']", START_TIMEOUT))
        self.session.click(self.button(self.session, "Archiwum"))
        back = self.button(self.session, "Powrót")
        self.assert_header_in_place("in the archive")
        self.session.click(back)
        self.button(self.session, "Dodaj nowy")
        self.assert_header_in_place("after Powrót from the archive")
        self.assertTrue(wait_until(lambda: self.places()["firstRowTitle"] == left["firstRowTitle"]
                                   and abs(self.places()["firstRowTop"] - left["firstRowTop"]) <= 1, 10),
                        f"the list came back elsewhere than left: {self.places()} for {left}")

    def open_first_detail(self) -> str:
        self.session.click(self.button(self.session, "Projekt 1"))
        return self.button(self.session, "Detal 1")


if __name__ == "__main__":
    unittest.main()
