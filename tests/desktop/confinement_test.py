"""What a script in the real program's page can reach, tried through WebKitWebDriver as foreign
script in the page would: the file commands open only what a dialog answered, for the dialog's
purpose and once. Each refusal must answer its error text and leave every file as it was.
The dialogs are answered from a file by `kelvo-automation` (KELVO_AUTOMATION_DIALOG_ANSWERS), so
they go through the host's dialog requests exactly as a user's answer would."""

import json
import os
import unittest

from desktop_support import TempHome
from webdriver_client import WebKitDriver

AUTOMATION = os.environ["KELVO_AUTOMATION_EXECUTABLE"]
NOT_CHOSEN = "Ten plik nie został wybrany w oknie dialogowym Kelvo."


def snapshot(folder):
    """Every file below `folder` with its bytes: what a refused request must leave as it was."""
    return {str(path.relative_to(folder)): path.read_bytes()
            for path in sorted(folder.rglob("*")) if path.is_file()}


class ConfinementTest(unittest.TestCase):
    def setUp(self):
        self.home = TempHome()
        self.addCleanup(self.home.remove)
        self.answers = self.home.root / "dialog-answers.json"
        self.answer_dialogs()
        self.driver = WebKitDriver(self.home.env(KELVO_AUTOMATION_DIALOG_ANSWERS=str(self.answers)))
        self.addCleanup(self.driver.close)
        self.session = self.driver.new_session(AUTOMATION)
        self.addCleanup(self.session.delete)
        self.files = self.home.root / "home"
        (self.files / "chosen.kelvo").write_text("wybrany")
        (self.files / "other.kelvo").write_text("inny")
        (self.files / "box").mkdir()

    def answer_dialogs(self, **answers):
        self.answers.write_text(json.dumps(answers))

    def path(self, name):
        return str(self.files / name)

    def test_file_commands_without_a_dialog_reach_nothing(self):
        autostart = self.files / ".config" / "autostart" / "kelvo.desktop"
        before = snapshot(self.files)
        for name, args in [
            ("read_text_file", {"source": self.path("chosen.kelvo")}),
            ("read_text_file", {"source": "/etc/passwd"}),
            ("write_text_file", {"destination": self.path("new/out.kelvo"), "contents": "x"}),
            ("write_text_file", {"destination": str(autostart), "contents": "[Desktop Entry]"}),
            ("write_text_file", {"destination": self.path("other.kelvo"), "contents": "nadpisany"}),
            ("export_database", {"destination": self.path("new/kopia.db")}),
            ("import_database", {"source": str(self.home.data_dir / "kelvo.db")}),
        ]:
            with self.subTest(name=name, args=args):
                self.assertEqual(self.session.invoke(name, args), {"error": NOT_CHOSEN})
        self.assertEqual(snapshot(self.files), before)
        self.assertFalse((self.files / "new").exists())
        self.assertEqual(list(self.home.data_dir.glob("kelvo.backup-*")), [])

    def test_an_open_dialog_grants_one_read_of_the_chosen_file(self):
        self.answer_dialogs(open=self.path("chosen.kelvo"))
        self.assertEqual(self.session.invoke("plugin:dialog|open", {"options": {}}),
                         {"ok": self.path("chosen.kelvo")})
        before = snapshot(self.files)
        for name, args in [
            ("write_text_file", {"destination": self.path("chosen.kelvo"), "contents": "x"}),
            ("export_database", {"destination": self.path("chosen.kelvo")}),
            ("read_text_file", {"source": self.path("chosen.kelvo/../other.kelvo")}),
        ]:
            with self.subTest(name=name, args=args):
                self.assertEqual(self.session.invoke(name, args), {"error": NOT_CHOSEN})
        self.assertEqual(snapshot(self.files), before)
        self.assertEqual(
            self.session.invoke("read_text_file", {"source": self.path("box/../chosen.kelvo")}),
            {"ok": "wybrany"})
        self.assertEqual(
            self.session.invoke("read_text_file", {"source": self.path("chosen.kelvo")}),
            {"error": NOT_CHOSEN})

    def test_a_save_dialog_grants_one_write_of_the_chosen_path(self):
        self.answer_dialogs(save=self.path("other.kelvo"))
        self.assertEqual(self.session.invoke("plugin:dialog|save", {"options": {}}),
                         {"ok": self.path("other.kelvo")})
        for name, args in [
            ("read_text_file", {"source": self.path("other.kelvo")}),
            ("import_database", {"source": self.path("other.kelvo")}),
            ("write_text_file", {"destination": self.path("box/other.kelvo"), "contents": "x"}),
        ]:
            with self.subTest(name=name, args=args):
                self.assertEqual(self.session.invoke(name, args), {"error": NOT_CHOSEN})
        self.assertEqual((self.files / "other.kelvo").read_text(), "inny")
        write = {"destination": self.path("other.kelvo"), "contents": "zapisany"}
        self.assertEqual(self.session.invoke("write_text_file", write), {"ok": None})
        self.assertEqual((self.files / "other.kelvo").read_text(), "zapisany")
        self.assertEqual(self.session.invoke("write_text_file", dict(write, contents="znowu")),
                         {"error": NOT_CHOSEN})
        self.assertEqual((self.files / "other.kelvo").read_text(), "zapisany")


if __name__ == "__main__":
    unittest.main(verbosity=2)
