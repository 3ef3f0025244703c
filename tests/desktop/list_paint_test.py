"""Rows of the project list stay painted in the real program, read back from the X server's pixels:
a project moved, then the window losing the focus to a native message box and getting it back,
must still show the moved row's title. The page alone cannot see this: its elements are all there
while the engine paints nothing of them."""

import os
import subprocess
import unittest
from pathlib import Path

from desktop_support import wait_until
from editor_support import DB, START_TIMEOUT, EditorDriving
from webdriver_client import ELEMENT, DriverTestCase

AUTOMATION = os.environ["KELVO_AUTOMATION_EXECUTABLE"]
ARTIFACTS = Path(os.environ.get("KELVO_ARTIFACTS", "artifacts/desktop"))
PROJECTS = 30
# Dark enough to be the text colour (#111) or its anti-aliased edge, never the white of a row.
INK = 128


class ListPaintTest(EditorDriving, DriverTestCase):
    def setUp(self):
        super().setUp()
        self.session = self.driver.new_session(AUTOMATION)
        self.addCleanup(self.session.delete)
        self.button(self.session, "Dodaj nowy")  # the page is up
        self.assertIn("ok", self.session.invoke("plugin:sql|execute", {
            "db": DB,
            "query": "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                     " INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at,"
                     " updated_at) SELECT printf('00000000-0000-4000-8000-%012d', i), NULL,"
                     " 'Projekt ' || i, '', i, 'active', '2026-01-01T10:00:00.000Z',"
                     " '2026-01-01T10:00:00.000Z' FROM n",
            "values": [PROJECTS]}))
        self.session.reload(START_TIMEOUT)
        self.window, self.pid = self.window_and_pid()

    def row_of(self, title: str) -> str:
        return f"//div[contains(@class, 'project-row')][.//button[normalize-space()='{title}']]"

    def title_box(self, title: str) -> tuple:
        """The title button's box in window pixels (the page fills the window at scale 1)."""
        box = self.session.run(
            "const box = arguments[0].getBoundingClientRect();"
            "return [box.left, box.top, box.width, box.height].map(Math.round);",
            {ELEMENT: self.session.element(
                f"{self.row_of(title)}//button[@class='row-title-button']", START_TIMEOUT)})
        return tuple(box)

    def ink_in(self, box: tuple, shot_name: str) -> int:
        """How many pixels in the box of the window's picture are as dark as text."""
        shot = ARTIFACTS / f"{shot_name}.png"
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", self.window, str(shot)], check=True)
        left, top, width, height = box
        gray = subprocess.run(
            ["convert", str(shot), "-crop", f"{width}x{height}+{left}+{top}", "+repage",
             "-colorspace", "Gray", "-depth", "8", "gray:-"],
            capture_output=True, check=True).stdout
        self.assertEqual(len(gray), width * height, "the box lies outside the window")
        return sum(1 for value in gray if value < INK)

    def visible_windows(self) -> list:
        """Every window of the program that is shown (the toolkit keeps a few of its own)."""
        return subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.pid),
                               ""],
                              capture_output=True, text=True).stdout.split()

    def test_a_moved_row_is_painted_after_the_window_loses_and_regains_the_focus(self):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=True)
        self.session.click(self.session.element(
            f"{self.row_of('Projekt 3')}//button[@aria-label='Przesuń w dół']", START_TIMEOUT))
        moved = wait_until(lambda: self.session.run(
            "return document.evaluate(arguments[0], document, null,"
            " XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue"
            "?.querySelector('.position-badge')?.textContent === '4';", self.row_of("Projekt 3")),
            START_TIMEOUT)
        self.assertTrue(moved, "the project did not move")

        # A native message box takes the focus; Escape closes it and the window takes the focus back.
        before = set(self.visible_windows())
        self.session.run("setTimeout(() => alert('Kelvo'), 0);")
        boxes = wait_until(lambda: [w for w in self.visible_windows() if w not in before], START_TIMEOUT)
        self.assertTrue(boxes, "no message box appeared")
        subprocess.run(["xdotool", "windowfocus", "--sync", boxes[0], "key", "Escape"], check=True)
        self.assertTrue(wait_until(lambda: not set(boxes) & set(self.visible_windows()), START_TIMEOUT),
                        "the message box stayed open")
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=True)

        box = self.title_box("Projekt 3")
        # The engine paints on its next frames; a blank row stays blank however long one waits.
        painted = wait_until(lambda: self.ink_in(box, "list-paint-moved-row") > 20, 5, step=0.5)
        self.assertTrue(painted, f"the moved row's title at {box} was not painted")
        # The row below it, which the move touched too, and a row the move left alone.
        for title in ("Projekt 4", "Projekt 1"):
            self.assertGreater(self.ink_in(self.title_box(title), f"list-paint-{title}"), 20, title)


if __name__ == "__main__":
    unittest.main(verbosity=2)
