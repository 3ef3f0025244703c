"""Kills the real program (`kelvo-automation`, driven through WebKitWebDriver) with SIGKILL at
random moments, and checks what the next start finds:

- merge: while the page merges an exchange file of new notes and of newer versions of notes already
  there, through the real menu flow; the database must pass `PRAGMA integrity_check` and hold the
  merge whole or not at all.
- typing: while the user types into the detail editor; the database must pass the check and hold
  at least every text that the editor acknowledged: the body of each save the host answered, after
  which the editor showed "Zapisano".
- copy: while "Eksportuj kopię bazy" writes a copy to another folder, or "Importuj bazę awaryjnie"
  backs the database up and replaces it; the next start must leave no staged file of the cut copy
  in the data folder, the database must pass the check, be in write-ahead-log mode and hold the
  import whole or not at all, and every copy and backup on disk must be a whole database.

Not a timed test: it prints figures. Every start of the program after a kill is also the next
trial's start, so a start that fails counts as a failure too. Runs inside an X server
(scripts/kill-test starts one). The native dialogs of the flows are answered from a file by
kelvo-automation itself (KELVO_AUTOMATION_DIALOG_ANSWERS), through the host's dialog requests, so
the file commands are granted the chosen paths as they are for a user.
Usage: kill_test.py [--trials N] [--scenario merge|typing|copy|all] [--seed S]"""

import argparse
import contextlib
import json
import os
import random
import re
import signal
import sqlite3
import subprocess
import sys
import time
import uuid
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "desktop"))

from desktop_support import TempHome, children_of, process_ended, wait_until  # noqa: E402
from webdriver_client import WebDriverError, WebKitDriver  # noqa: E402

AUTOMATION = os.environ["KELVO_AUTOMATION_EXECUTABLE"]
START_TIMEOUT = 90  # sanitizer builds start slowly
DB = "sqlite:kelvo.db"
NOW = "2026-01-01T10:00:00.000Z"
LATER = "2026-06-01T10:00:00.000Z"
MERGED_NOTES = 1500
EXISTING_NOTES = 50

STAGED_FILE = re.compile(r"^\.kelvo-[a-z0-9]{12}\.tmp")  # and its journal, should SQLite leave one

# Records the body of each detail save that the host answered: the editor shows "Zapisano" for
# exactly these. Its marker also tells the page it was set in from the page that replaces it.
HOOKS = """
const channel = window.webkit.messageHandlers.kelvo;
const send = channel.postMessage.bind(channel);
window.__killTest = { saved: [] };
channel.postMessage = (text) => {
  const request = JSON.parse(text);
  const answer = send(text);
  const query = request.args && request.args.query;
  if (request.name === 'plugin:sql|execute' && /^\\s*UPDATE notes SET title/i.test(query || '')) {
    answer.then((answerText) => {
      if ('ok' in JSON.parse(answerText)) window.__killTest.saved.push(request.args.values);
    });
  }
  return answer;
};
"""


def program_pid(driver: WebKitDriver) -> int:
    for pid in children_of(driver.process.pid):
        try:
            if os.readlink(f"/proc/{pid}/exe") == os.path.realpath(AUTOMATION):
                return pid
        except OSError:
            continue
    raise RuntimeError("kelvo-automation is not running")


def kill_and_reap(pid: int):
    os.kill(pid, signal.SIGKILL)
    wait_until(lambda: process_ended(pid), 10)


class Program:
    """One start of the program in `home`, with the page up."""

    def __init__(self, driver: WebKitDriver):
        self.session = driver.new_session(AUTOMATION)
        self.session.element("//button[normalize-space()='Dodaj nowy']", START_TIMEOUT)  # it is up
        self.pid = program_pid(driver)

    def invoke(self, name, args):
        answer = self.session.invoke(name, args, timeout_ms=60000)
        if "error" in answer:
            raise AssertionError(f"{name}: {answer['error']}")
        return answer["ok"]

    def forget(self):
        try:
            self.session.driver.call("DELETE", self.session.path, timeout=10)
        except (WebDriverError, OSError):
            pass  # the program is gone


def insert_notes(program, notes):
    """(id, parent id, title, sort order) rows, in one statement."""
    program.invoke("plugin:sql|execute", {"db": DB, "query": (
        "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at,"
        " updated_at) VALUES " + ", ".join(["(?, ?, ?, '', ?, 'active', ?, ?)"] * len(notes))),
        "values": [value for row in notes for value in (*row, NOW, NOW)]})


def clear_notes(program):
    """Each trial starts from a small database, so that the kill window measured once stays true
    and the notes of the trial are on screen."""
    program.invoke("plugin:sql|execute", {"db": DB, "query": "DELETE FROM notes", "values": []})


def start_by_itself(home: TempHome) -> str:
    """Whether the program starts in `home` without the driver: tells a program that cannot
    start apart from a driver that could not reach it."""
    try:
        ended = subprocess.run([AUTOMATION], env=home.env(), capture_output=True, text=True,
                               timeout=30)
    except subprocess.TimeoutExpired:
        return "started by itself it runs (the driver did not reach it)"
    return f"started by itself it ended with status {ended.returncode}: {ended.stderr[-500:]}"


def connect(database: Path, read_only: bool = True):
    """A connection that is closed on leaving its `with` (sqlite3's own context only commits): one
    left open would keep this process's view of a database file that a trial replaces."""
    mode = "?mode=ro" if read_only else ""
    return contextlib.closing(sqlite3.connect(f"file:{database}{mode}", uri=True))


def integrity(database: Path) -> str:
    with connect(database) as db:
        return db.execute("PRAGMA integrity_check").fetchone()[0]


def rows(database: Path, sql, *values):
    with connect(database) as db:
        return db.execute(sql, values).fetchall()


def dialog_answers(home: TempHome) -> Path:
    return home.root / "dialog-answers.json"


def answer_dialogs(home: TempHome, **answers):
    """What the program's next dialogs answer: open and save a path, confirm true or false; a
    missing answer is a cancel."""
    dialog_answers(home).write_text(json.dumps(answers))


def choose_from_menu(program, entry: str):
    for button in ("//button[@aria-label='Menu']", f"//button[normalize-space()='{entry}']"):
        program.session.click(program.session.element(button, START_TIMEOUT))


def journal_mode_bytes(database: Path) -> bytes:
    """Bytes 18 and 19 of the header: 1 for a rollback journal, 2 for the write-ahead log."""
    with database.open("rb") as file:
        return file.read(20)[18:20]


def note(note_id, parent_id, title, sort_order, updated_at):
    return {"id": note_id, "parentId": parent_id, "title": title, "body": "treść " * 20,
            "sortOrder": sort_order, "status": "active", "createdAt": NOW, "updatedAt": updated_at,
            "completedAt": None, "archivedAt": None}


class MergeTrials:
    """Each trial merges a file with MERGED_NOTES new notes and newer titles for the
    EXISTING_NOTES notes the trial inserted first, and kills the program during the merge."""

    name = "merge"

    def __init__(self, home: TempHome):
        self.home = home
        self.pending = None  # (new ids, existing ids) of the trial last killed
        self.durations = []

    def prepare(self, program, trial):
        clear_notes(program)
        existing = [str(uuid.uuid4()) for _ in range(EXISTING_NOTES)]
        insert_notes(program, [(note_id, None, f"stary {trial}", index)
                               for index, note_id in enumerate(existing)])
        new = [str(uuid.uuid4()) for _ in range(MERGED_NOTES)]
        document = {"app": "Kelvo", "schemaVersion": 1, "appVersion": "0.1.0", "exportedAt": LATER,
                    "notes": [note(i, None, f"nowy {trial}", n, LATER) for n, i in enumerate(new)]
                    + [note(i, None, f"nowszy {trial}", n, LATER) for n, i in enumerate(existing)],
                    "tombstones": []}
        path = self.home.root / f"wymiana-{trial}.kelvo"
        path.write_text(json.dumps(document))
        answer_dialogs(self.home, open=str(path))
        program.session.reload(START_TIMEOUT)
        program.session.run(HOOKS)
        self.pending = (new, existing)
        return path

    def start(self, program):
        choose_from_menu(program, "Importuj i scal dane")

    def act(self, program, delay, rng):
        self.start(program)
        time.sleep(delay)

    def calibrate(self, program):
        """One merge left to finish: how long a merge takes here, and that it completes."""
        self.prepare(program, "kalibracja")
        started = time.monotonic()
        self.start(program)
        new, _ = self.pending
        done = wait_until(lambda: rows(self.home.data_dir / "kelvo.db",
                                       "SELECT count(*) FROM notes WHERE title = 'nowy kalibracja'")
                          [0][0] == len(new), 300, 0.02)
        if not done:
            raise AssertionError("an undisturbed merge did not finish")
        duration = time.monotonic() - started
        # The flow ends by rebuilding the interface: a new page, without the hooks.
        program.session.wait_for_new_page("__killTest", START_TIMEOUT)
        self.pending = None
        return duration

    def check(self, database: Path):
        """None when the last killed merge is there whole or not at all; else what is wrong."""
        if self.pending is None:
            return None
        new, existing = self.pending
        placeholders = ",".join("?" * len(new))
        merged_new = rows(database, f"SELECT count(*) FROM notes WHERE id IN ({placeholders})",
                          *new)[0][0]
        placeholders = ",".join("?" * len(existing))
        updated = rows(database, f"SELECT count(*) FROM notes WHERE id IN ({placeholders})"
                       " AND title LIKE 'nowszy %'", *existing)[0][0]
        kept = rows(database, f"SELECT count(*) FROM notes WHERE id IN ({placeholders})",
                    *existing)[0][0]
        whole = merged_new == len(new) and updated == len(existing)
        none = merged_new == 0 and updated == 0
        if kept != len(existing) or not (whole or none):
            return (f"partial merge: {merged_new}/{len(new)} new, {updated}/{len(existing)} "
                    f"updated, {kept} existing kept")
        self.outcome = "whole" if whole else "none"
        return None


class TypingTrials:
    """Each trial opens a new detail in the editor and types into its body in bursts, with pauses
    around the editor's 500 ms save delay, and kills the program while it goes on."""

    name = "typing"
    WORDS = "ala ma kota zażółć gęślą jaźń okno szyba rama klamka ".split()

    def __init__(self, home: TempHome):
        self.home = home
        self.pending = None  # (detail id, every text typed, texts acknowledged as saved)

    def prepare(self, program, trial):
        clear_notes(program)
        project, detail = str(uuid.uuid4()), str(uuid.uuid4())
        insert_notes(program, [(project, None, f"Projekt {trial}", 1),
                               (detail, project, f"Detal {trial}", 1)])
        session = program.session
        session.reload(START_TIMEOUT)
        session.run(HOOKS)
        session.click(session.element(f"//button[normalize-space()='Projekt {trial}']",
                                      START_TIMEOUT))
        session.double_click(session.element(f"//button[normalize-space()='Detal {trial}']",
                                             START_TIMEOUT))
        self.body = session.element("//textarea[@aria-label='Treść detalu']", START_TIMEOUT)
        self.pending = (detail, "", [])

    def act(self, program, delay, rng):
        self.type_until(program, time.monotonic() + delay, rng)

    def type_until(self, program, deadline, rng):
        detail, typed, acknowledged = self.pending
        while time.monotonic() < deadline:
            burst = " ".join(rng.choice(self.WORDS) for _ in range(rng.randint(1, 4))) + " "
            try:
                program.session.type(self.body, burst, timeout=10)
                typed += burst
                state = program.session.run("return window.__killTest;")
                acknowledged = [values[1] for values in state["saved"]]
            except (WebDriverError, OSError):
                break
            self.pending = (detail, typed, acknowledged)
            time.sleep(rng.choice((0.05, 0.2, 0.45, 0.55, 0.8)))

    def check(self, database: Path):
        if self.pending is None:
            return None
        detail, typed, acknowledged = self.pending
        body = rows(database, "SELECT body FROM notes WHERE id = ?", detail)
        if not body:
            return "the detail is gone"
        body = body[0][0]
        if not typed.startswith(body):
            return f"the body is not what was typed: {body!r}"
        if acknowledged and len(body) < len(acknowledged[-1]):
            return f"acknowledged text lost: saved {acknowledged[-1]!r}, found {body!r}"
        self.outcome = "all" if body == typed else "acknowledged"
        return None


class CopyTrials:
    """Each trial either exports a copy of a database of some tens of MB to another folder (the
    user's stick) or imports a copy over it, and kills the program while it copies."""

    name = "copy"
    reach = 1.5  # a copy's time varies little: most kills are to cut it
    NOTES = 2000
    BODY = "zażółć gęślą jaźń " * 600  # about 11 KB of text a note

    def __init__(self, home: TempHome):
        self.home = home
        self.stick = home.root / "stick"
        self.stick.mkdir()
        self.copy = self.stick / "kopia.db"
        self.source = self.stick / "zrodlo.db"
        self.pending = None  # ("export" or "import", the marker's local title)

    def fill(self):
        """Notes written straight into the database, so that a copy takes long enough to be cut;
        one of them, the marker, tells a local database from the imported one."""
        with connect(self.home.data_dir / "kelvo.db", read_only=False) as db, db:
            db.execute("DELETE FROM notes")
            db.executemany(
                "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at,"
                " updated_at) VALUES (?, NULL, ?, ?, ?, 'active', ?, ?)",
                [("00000000-0000-4000-8000-000000000000" if n == 0 else str(uuid.uuid4()),
                  "znacznik" if n == 0 else f"notatka {n}", self.BODY, n, NOW, NOW)
                 for n in range(self.NOTES)])

    def mark(self, title):
        with connect(self.home.data_dir / "kelvo.db", read_only=False) as db, db:
            db.execute("UPDATE notes SET title = ? WHERE sort_order = 0", (title,))

    def export(self, program):
        answer_dialogs(self.home, save=str(self.copy))
        choose_from_menu(program, "Eksportuj kopię bazy")

    def calibrate(self, program):
        """An undisturbed export and import: how long a copy takes here, and the source that every
        import of the trials puts in place."""
        self.fill()
        program.session.reload(START_TIMEOUT)
        started = time.monotonic()
        self.export(program)
        if not wait_until(lambda: self.copy.exists(), 300, 0.02):
            raise AssertionError("an undisturbed export wrote no copy")
        duration = time.monotonic() - started
        self.copy.rename(self.source)
        with connect(self.source, read_only=False) as db, db:
            db.execute("UPDATE notes SET title = 'z kopii' WHERE sort_order = 0")
        return duration

    def prepare(self, program, trial):
        self.mark(f"lokalny {trial}")
        program.session.reload(START_TIMEOUT)
        program.session.run(HOOKS)
        self.pending = ("export" if trial % 2 == 0 else "import", f"lokalny {trial}")

    def act(self, program, delay, rng):
        if self.pending[0] == "export":
            self.export(program)
        else:
            answer_dialogs(self.home, confirm=True, open=str(self.source))
            choose_from_menu(program, "Importuj bazę awaryjnie")
        time.sleep(delay)

    def whole_copy(self, database: Path, mode: bytes):
        """None when `database` is a whole copy of the trials' database in the journal `mode`."""
        problem = integrity(database)
        if problem != "ok":
            return f"{database.name}: integrity_check: {problem}"
        if journal_mode_bytes(database) != mode:
            return f"{database.name}: journal mode bytes {journal_mode_bytes(database)!r}"
        count = rows(database, "SELECT count(*) FROM notes")[0][0]
        return None if count == self.NOTES else f"{database.name}: {count} notes"

    def check(self, database: Path):
        if self.pending is None:
            return None
        kind, local_title = self.pending
        staged = [p.name for p in self.home.data_dir.iterdir() if STAGED_FILE.match(p.name)]
        if staged:
            return f"staged files left in the data folder after the start: {staged}"
        problem = self.whole_copy(database, b"\x02\x02")
        for backup in self.home.data_dir.glob("kelvo.backup-*.db"):
            problem = problem or self.whole_copy(backup, b"\x01\x01")
        if self.copy.exists():
            problem = problem or self.whole_copy(self.copy, b"\x01\x01")
        if problem:
            return problem
        marker = rows(database, "SELECT title FROM notes WHERE sort_order = 0")[0][0]
        allowed = (local_title, "z kopii") if kind == "import" else (local_title,)
        if marker not in allowed:
            return f"{kind}: the marker reads {marker!r}"
        self.outcome = f"{kind} {'done' if marker == 'z kopii' or self.copy.exists() else 'cut'}"
        # Checked, so out of the way: each is as large as the database.
        self.copy.unlink(missing_ok=True)
        for backup in self.home.data_dir.glob("kelvo.backup-*.db"):
            backup.unlink()
        return None

    def finish(self, program):
        """The start cleans the data folder only: a copy into a folder that a cut copy left a staged
        file in takes that file away first."""
        program.session.reload(START_TIMEOUT)
        self.export(program)
        if not wait_until(lambda: self.copy.exists(), 300, 0.02):
            return "the last export wrote no copy"
        left = [p.name for p in self.stick.iterdir() if STAGED_FILE.match(p.name)]
        return f"staged files left beside the copy: {left}" if left else None


def run_scenario(scenario_class, trials, rng):
    home = TempHome()
    answer_dialogs(home)
    driver = WebKitDriver(home.env(KELVO_AUTOMATION_DIALOG_ANSWERS=str(dialog_answers(home))))
    scenario = scenario_class(home)
    database = home.data_dir / "kelvo.db"
    failures, outcomes, starts = [], {}, []
    program = None
    try:
        started = time.monotonic()
        program = Program(driver)
        starts.append(time.monotonic() - started)
        window = scenario.calibrate(program) if hasattr(scenario, "calibrate") else 2.4
        print(f"{scenario.name}: kill window {window:.2f} s", flush=True)
        for trial in range(trials):
            try:
                scenario.prepare(program, trial)
            except WebDriverError:  # a page still settling after the start: once more
                program.session.reload(START_TIMEOUT)
                scenario.prepare(program, f"{trial}b")
            # Up to a few times the undisturbed run: a loaded machine stretches a merge, and some
            # kills must come after its commit too.
            scenario.act(program, rng.uniform(0, window * getattr(scenario, "reach", 3)), rng)
            kill_and_reap(program.pid)
            program.forget()
            started = time.monotonic()
            try:
                program = Program(driver)  # the restart after the kill
            except Exception as failure:  # noqa: BLE001 - any failure to start is the finding
                failures.append(f"trial {trial}: no start after the kill: {failure!r}; "
                                f"{start_by_itself(home)}")
                break
            starts.append(time.monotonic() - started)
            problem = integrity(database)
            problem = None if problem == "ok" else f"integrity_check: {problem}"
            problem = problem or scenario.check(database)
            if (trial + 1) % 10 == 0:
                print(f"{scenario.name}: {trial + 1} trials, {len(failures)} failed", flush=True)
            if problem:
                failures.append(f"trial {trial}: {problem}")
            else:
                outcomes[scenario.outcome] = outcomes.get(scenario.outcome, 0) + 1
        if hasattr(scenario, "finish"):
            problem = scenario.finish(program)
            if problem:
                failures.append(problem)
        program.forget()
    except Exception as failure:  # noqa: BLE001 - reported with the figures, not lost in cleanup
        failures.append(f"the run stopped: {failure!r}")
    finally:
        # The program first: its web processes hold the driver's output open until it is gone.
        if program is not None and Path(f"/proc/{program.pid}").exists():
            try:
                kill_and_reap(program.pid)
            except ProcessLookupError:
                pass  # the end of its session ended it in the meantime
        driver.close()
        home.remove()
    # No start at all when the first one failed: the failure says why.
    start_time = f"{sum(starts) / len(starts):.2f} s on average" if starts else "none"
    print(f"{scenario.name}: {trials} trials, {len(failures)} failed, outcomes {outcomes}, "
          f"start after kill {start_time}", flush=True)
    for failure in failures:
        print(f"  {failure}", flush=True)
    return not failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--trials", type=int, default=100)
    parser.add_argument("--scenario", choices=("merge", "typing", "copy", "all"), default="all")
    parser.add_argument("--seed", type=int, default=None)
    options = parser.parse_args()
    seed = options.seed if options.seed is not None else random.randrange(1 << 30)
    print(f"seed {seed}", flush=True)
    rng = random.Random(seed)
    chosen = {"merge": [MergeTrials], "typing": [TypingTrials], "copy": [CopyTrials],
              "all": [MergeTrials, TypingTrials, CopyTrials]}[options.scenario]
    ok = all([run_scenario(scenario, options.trials, rng) for scenario in chosen])
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
