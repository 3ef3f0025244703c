"""No browser behaviour in the real program, driven with real X input (xdotool) in the editor that
WebDriver opened: a right-click shows no engine menu outside text fields and only the Polish text
actions in the title field and the editor; the browser keys for reload, back, forward and zoom and
the mouse's back and forward buttons change nothing; a file address, as a dropped file would open,
is refused. `kelvo-automation` lists each context menu it would show on stdout instead of showing
it."""

import os
import subprocess
import time
import unittest

from editor_support import START_TIMEOUT, EditorDriving
from webdriver_client import ELEMENT, DriverTestCase

AUTOMATION = os.environ["KELVO_AUTOMATION_EXECUTABLE"]
TEXT_MENU = "Cofnij|Wytnij|Kopiuj|Wklej|Usuń|Zaznacz wszystko"
TITLE_FIELD = "//input[@aria-label='Tytuł detalu']"
BODY_FIELD = "//textarea[@aria-label='Treść detalu']"
PAGE_URL = "kelvo://main/index.html"
BROWSER_KEYS = ["F5", "ctrl+r", "ctrl+shift+r", "ctrl+F5", "alt+Left", "alt+Right", "alt+Home",
                "XF86Back", "XF86Forward", "XF86Reload", "ctrl+plus", "ctrl+equal", "ctrl+minus",
                "ctrl+0"]


class BrowserBehaviourTest(EditorDriving, DriverTestCase):
    def setUp(self):
        super().setUp()
        self.session = self.driver.new_session(AUTOMATION)
        self.addCleanup(self.session.delete)
        self.button(self.session, "Dodaj nowy")  # the page is up
        self.seed_detail(self.session)
        self.open_detail(self.session)
        self.window, _ = self.window_and_pid()
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=True)

    def centre_of(self, xpath: str) -> tuple:
        return tuple(self.session.run(
            "const found = document.evaluate(arguments[0], document, null,"
            " XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;"
            "const box = found.getBoundingClientRect();"
            "return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];",
            xpath))

    def click(self, point: tuple, button: int):
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(point[0]),
                        str(point[1]), "click", str(button)], check=True)
        time.sleep(0.5)

    def menus(self) -> list:
        return [line.split(" ", 1)[1] for line in self.driver.output()
                if line.startswith("context-menu ")]

    def test_only_text_fields_get_a_menu_and_it_holds_the_polish_text_actions(self):
        self.click((5, 5), 3)  # the header: no menu at all
        self.click(self.centre_of(TITLE_FIELD), 3)
        self.click((5, 5), 3)
        self.click(self.centre_of(BODY_FIELD), 3)
        self.assertEqual(self.menus(), [TEXT_MENU, TEXT_MENU])

    def test_browser_keys_and_mouse_buttons_neither_reload_nor_leave_nor_zoom(self):
        self.click(self.centre_of(BODY_FIELD), 1)
        subprocess.run(["xdotool", "type", "--delay", "20", "Szyba"], check=True)
        self.session.run("window.keptSinceTheKeys = true;")
        width = self.session.run("return window.innerWidth;")
        for keys in BROWSER_KEYS:
            subprocess.run(["xdotool", "key", keys], check=True)
        for button in (8, 9):
            self.click(self.centre_of(BODY_FIELD), button)
        time.sleep(1)

        self.assertTrue(self.session.run("return window.keptSinceTheKeys === true;"),
                        "the page was loaded again")
        self.assertEqual(self.session.get("url"), PAGE_URL)
        self.assertEqual(self.session.run("return window.innerWidth;"), width, "the page zoomed")
        body = self.session.element(BODY_FIELD, START_TIMEOUT)
        self.assertEqual(self.session.run("return arguments[0].value;", {ELEMENT: body}), "Szyba")

    def test_a_file_address_as_a_dropped_file_opens_is_refused(self):
        self.session.run("window.keptSinceTheDrop = true; location.href = 'file:///etc/hostname';")
        time.sleep(1)
        self.assertEqual(self.session.get("url"), PAGE_URL)
        self.assertTrue(self.session.run("return window.keptSinceTheDrop === true;"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
