"""What a script in the real program's page can reach, tried through WebKitWebDriver as foreign
script in the page would: its SQL reaches no other database file and loads no code, it opens
databases only by a plain name in the data folder, and the file commands open only what a dialog
answered, for the dialog's purpose and once. Each refusal must answer its error text and leave every
file as it was.
The dialogs are answered from a file by `kelvo-automation` (KELVO_AUTOMATION_DIALOG_ANSWERS), so
they go through the host's dialog requests exactly as a user's answer would."""

import json
import os
import unittest

from desktop_support import TempHome
from webdriver_client import WebKitDriver

AUTOMATION = os.environ["KELVO_AUTOMATION_EXECUTABLE"]
NOT_CHOSEN = "Ten plik nie został wybrany w oknie dialogowym Kelvo."
DB = "sqlite:kelvo.db"
NOT_AUTHORIZED = "error returned from database: (code: 23) not authorized"
DENIED = "error returned from database: (code: 23) authorization denied"
NO_LOAD = "error returned from database: (code: 1) not authorized to use function: load_extension"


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

    def sql(self, kind, query, values=()):
        return self.session.invoke(f"plugin:sql|{kind}",
                                   {"db": DB, "query": query, "values": list(values)})

    def test_statements_reach_no_other_file_and_load_no_code(self):
        outside = self.path("outside.db")
        schema = self.sql("select", "SELECT type, name, sql FROM sqlite_schema ORDER BY name")
        before = snapshot(self.files)
        for query, values, error in [
            (f"ATTACH DATABASE '{outside}' AS other", [], NOT_AUTHORIZED),
            (f"aTtAcH '{outside}' aS other", [], NOT_AUTHORIZED),
            ("ATTACH ? AS other", [outside], NOT_AUTHORIZED),
            (f"ATTACH 'file:{outside}?mode=rwc' AS other", [], NOT_AUTHORIZED),
            ("DETACH DATABASE main", [], NOT_AUTHORIZED),
            (f"VACUUM INTO '{outside}'", [], DENIED),
            ("vacuum main into ?", [outside], DENIED),
            (f"SELECT load_extension('{outside}')", [], NO_LOAD),
        ]:
            with self.subTest(query=query):
                self.assertEqual(self.sql("execute", query, values), {"error": error})
        self.assertEqual(snapshot(self.files), before)
        self.assertEqual(self.sql("select", "SELECT name FROM pragma_database_list"),
                         {"ok": [{"name": "main"}]})
        self.assertEqual(
            self.sql("select", "SELECT type, name, sql FROM sqlite_schema ORDER BY name"), schema)

    def test_databases_open_only_by_a_plain_name_in_the_data_folder(self):
        before = snapshot(self.files)
        data_before = sorted(path.name for path in self.home.data_dir.iterdir())
        for identity in ["sqlite:", "sqlite:..", "sqlite:../outside.db", "sqlite:sub/kelvo.db",
                         "sqlite:..\\outside.db", f"sqlite:{self.path('outside.db')}",
                         "sqlite:file:outside.db?mode=rwc", "sqlite:outside\u0000.db"]:
            with self.subTest(identity=identity):
                self.assertEqual(self.session.invoke("plugin:sql|load", {"db": identity}),
                                 {"error": f"invalid connection url: {identity}"})
        self.assertEqual(snapshot(self.files), before)
        self.assertEqual(sorted(path.name for path in self.home.data_dir.iterdir()), data_before)
        self.assertEqual(list(self.home.root.glob("**/outside*")), [])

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
