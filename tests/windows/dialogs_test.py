"""The Windows dialog service under Wine, driven from outside as a user would drive it.
kelvo-dialog-check.exe routes one page request through the router to Win32DialogService, which
shows the dialog on its main thread, owned by its window "Kelvo dialog check";
kelvo-window-probe.exe finds the dialog by its title, reads its owner, buttons, default button,
name field, file type and texts, and presses a button or types a name. The answer the check
prints is the one the page would get.

Wine's file dialog cannot go into a folder whose path is longer than 260 characters (typing such
a path crashes it, and it cannot start in one), so long paths are checked by hand on Windows
(docs/windows.md)."""

import json
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

WINE = os.environ["KELVO_WINE"]
CHECK = os.environ["KELVO_DIALOG_CHECK"]
PROBE = os.environ["KELVO_WINDOW_PROBE"]
PRODUCT_NAME = os.environ["KELVO_PRODUCT_NAME"]

OWNER = "Kelvo dialog check"
EXCHANGE_FILTER = {"name": "Plik wymiany Kelvo", "extensions": ["kelvo", "json"]}


def windows_path(path: Path) -> str:
    """A build-machine path as Wine's Z: drive names it."""
    return "Z:" + str(path).replace("/", "\\")


class DialogCase(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.root = Path(scratch.name)
        self.env = dict(os.environ, WINEDEBUG="-all")

    def request(self, name: str, args: dict) -> subprocess.Popen:
        """Starts the check on one request; answer() reads what it printed."""
        # Its output into a file, not a pipe: Wine's desktop process would hold a pipe open.
        self.output = self.root / "answer.txt"
        printed = open(self.output, "wb")
        self.addCleanup(printed.close)
        message = json.dumps({"id": 7, "name": name, "args": args}, ensure_ascii=False)
        self.check = subprocess.Popen([WINE, CHECK, message], env=self.env,
                                      stdin=subprocess.DEVNULL, stdout=printed,
                                      stderr=subprocess.STDOUT)
        self.addCleanup(lambda: self.check.poll() is None and self.check.kill())

    def answer(self):
        self.assertEqual(self.check.wait(timeout=60), 0, self.output.read_text())
        answered = json.loads(self.output.read_text(encoding="utf-8").strip())
        self.assertEqual(answered["id"], 7)
        self.assertNotIn("error", answered)
        return answered["ok"]

    def probe(self, *args) -> str:
        run = subprocess.run([WINE, PROBE, *args], env=self.env, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=60)
        self.assertEqual(run.returncode, 0, f"the probe found nothing for {args}")
        return run.stdout.decode("utf-8").replace("\r", "")

    def dialog(self, title: str) -> dict:
        """What the probe reads of the shown dialog of that title; its texts come last."""
        head, _, text = self.probe("dialog", title).partition("text: ")
        seen = dict(line.split(": ", 1) for line in head.splitlines())
        seen["text"] = text
        self.assertEqual(seen["owner"], OWNER, "the dialog is owned by the window")
        return seen

    def press(self, title: str, button: str):
        self.probe("press", title, button)

    def type_name(self, title: str, name: str):
        self.probe("name", title, name)


class Boxes(DialogCase):
    def test_a_message_box_has_one_ok_and_the_product_name_unless_the_page_names_a_title(self):
        cases = [
            ({"message": "Zaimportowano 3 notatki."}, PRODUCT_NAME),
            ({"message": "Nie udało się zaimportować bazy.", "title": "Błąd importu — łódź",
              "kind": "error"}, "Błąd importu — łódź"),
        ]
        for args, title in cases:
            with self.subTest(title=title):
                self.request("plugin:dialog|message", args)
                box = self.dialog(title)
                self.assertEqual(box["buttons"], "OK")
                self.assertIn(args["message"], box["text"])
                self.press(title, "OK")
                self.assertIsNone(self.answer())

    def test_a_confirmation_offers_ok_and_anuluj_and_anuluj_is_the_default(self):
        question = "Awaryjny import bazy podmieni aktualną bazę Kelvo. Kontynuować?"
        for pressed, accepted in [("OK", True), ("Anuluj", False)]:
            with self.subTest(pressed=pressed):
                self.request("plugin:dialog|confirm", {"message": question})
                box = self.dialog(PRODUCT_NAME)
                self.assertEqual(box["buttons"], "OK|Anuluj")
                self.assertEqual(box["default"], "Anuluj", "Enter must keep things as they are")
                self.assertIn(question, box["text"])
                self.press(PRODUCT_NAME, pressed)
                self.assertIs(self.answer(), accepted)


class FileDialogs(DialogCase):
    def setUp(self):
        super().setUp()
        self.folder = self.root / "Zażółć gęślą jaźń"
        self.folder.mkdir()
        self.notes = self.folder / "Notatki źródłowe.kelvo"
        self.notes.write_text("{}")
        (self.folder / "Druga łódź.kelvo").write_text("{}")

    def open_dialog(self, title: str, **options):
        self.request("plugin:dialog|open", {"options": {
            "title": title, "defaultPath": windows_path(self.folder)} | options})
        return self.dialog(title)

    def save_dialog(self, title: str):
        # As the page asks: a bare suggested name, one filter.
        self.request("plugin:dialog|save", {"options": {
            "title": title, "defaultPath": "kelvo-wymiana-2027-01-02T11-00-00-000Z.kelvo",
            "filters": [EXCHANGE_FILTER]}})
        return self.dialog(title)

    def test_open_answers_the_chosen_paths_with_their_polish_letters(self):
        title = "Importuj i scal plik wymiany Kelvo"
        cases = [
            ({"filters": [EXCHANGE_FILTER]}, "Notatki źródłowe.kelvo",
             windows_path(self.notes)),
            ({"multiple": True}, '"Notatki źródłowe.kelvo" "Druga łódź.kelvo"',
             [windows_path(self.notes), windows_path(self.folder / "Druga łódź.kelvo")]),
            # Wine's folder dialog takes the folder by its name typed in its parent.
            ({"directory": True, "defaultPath": windows_path(self.root)}, self.folder.name,
             windows_path(self.folder)),
        ]
        for options, typed, chosen in cases:
            with self.subTest(options=options):
                dialog = self.open_dialog(title, **options)
                self.assertEqual(dialog["buttons"], "Otwórz|Anuluj")
                if "filters" in options:
                    self.assertEqual(dialog["type"], EXCHANGE_FILTER["name"])
                self.type_name(title, typed)
                self.press(title, "Otwórz")
                self.assertEqual(self.answer(), chosen)

    def test_a_cancelled_dialog_answers_none(self):
        for kind in ["open", "save"]:
            with self.subTest(kind=kind):
                title = f"Anulowany: {kind}"
                if kind == "open":
                    self.open_dialog(title)
                else:
                    self.save_dialog(title)
                self.press(title, "Anuluj")
                self.assertIsNone(self.answer())

    def test_save_starts_on_the_suggested_name_and_adds_the_types_extension(self):
        title = "Eksportuj plik wymiany Kelvo"
        dialog = self.save_dialog(title)
        self.assertEqual(dialog["buttons"], "Zapisz|Anuluj")
        self.assertEqual(dialog["name"], "kelvo-wymiana-2027-01-02T11-00-00-000Z.kelvo")
        self.assertEqual(dialog["type"], EXCHANGE_FILTER["name"])
        self.type_name(title, windows_path(self.folder / "Nowy eksport"))
        self.press(title, "Zapisz")
        self.assertEqual(self.answer(), windows_path(self.folder / "Nowy eksport.kelvo"),
                         "a new name is answered with no question")

    def test_saving_over_a_file_asks_in_polish_and_anuluj_answers_no_path(self):
        title = "Eksportuj plik wymiany Kelvo"
        for replace in [False, True]:
            with self.subTest(replace=replace):
                self.save_dialog(title)
                self.type_name(title, windows_path(self.notes))
                self.press(title, "Zapisz")
                question = self.dialog(PRODUCT_NAME)
                self.assertEqual(question["buttons"], "Zastąp|Anuluj")
                self.assertEqual(question["default"], "Anuluj")
                self.assertEqual(question["text"],
                                 "Plik „Notatki źródłowe.kelvo” już istnieje. Czy chcesz go "
                                 "zastąpić?\nZastąpienie nadpisze jego zawartość.\n")
                if replace:
                    self.press(PRODUCT_NAME, "Zastąp")
                    self.assertEqual(self.answer(), windows_path(self.notes))
                    continue
                self.press(PRODUCT_NAME, "Anuluj")
                again = self.dialog(title)
                self.assertEqual(again["name"], self.notes.name,
                                 "back to the dialog, on the name the user chose")
                self.press(title, "Anuluj")
                self.assertIsNone(self.answer())
        self.assertEqual(self.notes.read_text(), "{}", "a dialog writes nothing")


if __name__ == "__main__":
    unittest.main()
