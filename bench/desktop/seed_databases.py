"""The large-data benchmark's databases, written straight into the schema so that no migration runs
when the program opens them.

The program itself creates the first, empty one (with the migrations' bookkeeping rows and their
checksums); each larger one is a copy of it with projects of DETAILS details each inserted by
SQLite in one transaction. Every note has a body, as notes in use do."""

import datetime
import shutil
import sqlite3
import uuid
from pathlib import Path
from typing import Optional

from desktop_support import TempHome, stop
from painted_start import start_until_painted

DETAILS = 10
DATABASE = "kelvo.db"
COMPANIONS = ("-wal", "-shm", "-journal")
PROJECT_BODY = "Cel projektu, terminy i osoby do kontaktu. " * 5
DETAIL_BODY = "Zażółć gęślą jaźń: notatka robocza z listą kroków do wykonania. " * 6
STARTED = datetime.datetime(2024, 3, 1, 8, 0, tzinfo=datetime.timezone.utc)


def project_title(position: int) -> str:
    return f"Projekt {position}"


def detail_title(project: int, position: int) -> str:
    return f"Detal {project}.{position}"


def _timestamp(order: int) -> str:
    moment = STARTED + datetime.timedelta(seconds=order)
    return moment.isoformat(timespec="milliseconds").replace("+00:00", "Z")


def _sized(text: str, size: Optional[int]) -> str:
    """`text` as it is, or repeated until it is at least `size` bytes long."""
    if size is None:
        return text
    return text * -(-size // len(text.encode()))


def _rows(projects: int, body_bytes: Optional[int]):
    order = 0
    project_body, detail_body = _sized(PROJECT_BODY, body_bytes), _sized(DETAIL_BODY, body_bytes)
    for project in range(1, projects + 1):
        project_id = str(uuid.uuid4())
        order += 1
        yield (project_id, None, project_title(project), project_body, project, _timestamp(order))
        for detail in range(1, DETAILS + 1):
            order += 1
            yield (str(uuid.uuid4()), project_id, detail_title(project, detail), detail_body,
                   detail, _timestamp(order))


def remove_database(folder: Path):
    for suffix in ("", *COMPANIONS):
        (folder / (DATABASE + suffix)).unlink(missing_ok=True)


def restore(template: Path, folder: Path):
    """Puts a fresh copy of `template` where the program opens its database."""
    folder.mkdir(parents=True, exist_ok=True)
    remove_database(folder)
    shutil.copyfile(template, folder / DATABASE)


def empty_database(program: str, target: Path, screen, limit: float):
    """Lets the program create and migrate its database in a throw-away home, then keeps it."""
    home = TempHome()
    try:
        started = start_until_painted([program], home.env(), None, screen, limit)
        if started is None:
            raise RuntimeError(f"{program} did not show its list within {limit} s")
        stop(started.process)
        # Opening and closing it folds what the program left in its write-ahead log into the file.
        database = sqlite3.connect(home.data_dir / DATABASE)
        database.execute("PRAGMA wal_checkpoint(TRUNCATE)")
        database.close()
        if any((home.data_dir / (DATABASE + suffix)).exists() for suffix in COMPANIONS):
            raise RuntimeError("the new database still has a journal beside it")
        shutil.copyfile(home.data_dir / DATABASE, target)
    finally:
        home.remove()


def filled_copy(empty: Path, target: Path, projects: int, body_bytes: Optional[int] = None):
    """A copy of the empty database with `projects` projects of DETAILS details each, their bodies
    the usual ones or, given `body_bytes`, repeated to at least that size."""
    shutil.copyfile(empty, target)
    database = sqlite3.connect(target)
    try:
        if database.execute("SELECT count(*) FROM _kelvo_migrations").fetchone()[0] == 0:
            raise RuntimeError("the database has no migration bookkeeping")
        with database:  # one transaction
            database.executemany(
                "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at,"
                " updated_at) VALUES (?, ?, ?, ?, ?, 'active', ?, ?6)", _rows(projects, body_bytes))
    finally:
        database.close()
