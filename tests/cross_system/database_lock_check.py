#!/usr/bin/env python3
"""A database locked by one system's SQLite, written by the other's.

Usage: database_lock_check.py REFERENCE_HOST HOST...

Each host command is a kelvo-testhost (or a script starting one, such as scripts/wine-testhost)
taking its data folder from XDG_DATA_HOME. This Python's sqlite3 module is the build machine's
SQLite. For every host, in a fresh data folder:

- Python holds the write lock (BEGIN IMMEDIATE and an insert): the host's note insert must fail
  the way the reference host's does, and succeed once Python rolls back; Python then reads it.
- The host holds the write lock (BEGIN IMMEDIATE and an insert, across requests): Python's
  write gets SQLITE_BUSY and Python does not see the uncommitted note; after the host's COMMIT
  Python reads it.

Every host must answer as the reference host does; the reference host must meet the lock at all,
so that a scenario which locks nothing cannot pass.
"""
import json
import os
import selectors
import sqlite3
import subprocess
import sys
import tempfile
import time

ANSWER_TIMEOUT = 60
INSERT_NOTE = (
    "INSERT INTO notes (id, title, body, sort_order, status, created_at, updated_at) "
    "VALUES (?, 't', '', 1, 'active', 'c', 'u')"
)


class Host:
    """One test host process spoken to in line-delimited JSON."""

    def __init__(self, command, data_home):
        env = dict(os.environ, XDG_DATA_HOME=data_home)
        self.process = subprocess.Popen(
            [command], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env
        )
        self.buffer = b""
        self.last_id = 0
        ready = self.read()
        if ready != {"ready": True}:
            raise RuntimeError(f"{command} did not start: {ready}")

    def read(self):
        deadline = time.monotonic() + ANSWER_TIMEOUT
        with selectors.DefaultSelector() as selector:
            selector.register(self.process.stdout, selectors.EVENT_READ)
            while b"\n" not in self.buffer:
                left = deadline - time.monotonic()
                if left <= 0 or not selector.select(left):
                    raise RuntimeError("no answer from the host")
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    raise RuntimeError("the host ended")
                self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(line)

    def execute(self, query, values=()):
        self.last_id += 1
        request = {
            "id": self.last_id,
            "name": "plugin:sql|execute",
            "args": {"db": "sqlite:kelvo.db", "query": query, "values": list(values)},
        }
        self.process.stdin.write((json.dumps(request) + "\n").encode())
        self.process.stdin.flush()
        while True:
            answer = self.read()
            if answer.get("id") == self.last_id:
                del answer["id"]
                return answer

    def close(self):
        self.process.stdin.close()
        return self.process.wait(timeout=ANSWER_TIMEOUT)


def note_ids(database):
    with sqlite3.connect(database, timeout=0) as db:
        return [row[0] for row in db.execute("SELECT id FROM notes ORDER BY id")]


def busy_code_of_write(database):
    """SQLite's error code for a write from this side, or 0 when the write went through."""
    db = sqlite3.connect(database, timeout=0.2, isolation_level=None)
    try:
        db.execute("BEGIN IMMEDIATE")
        db.execute(INSERT_NOTE, ("python",))
        db.execute("ROLLBACK")
        return 0
    except sqlite3.OperationalError as error:
        return error.sqlite_errorcode
    finally:
        db.close()


def run(command):
    """The observations of both scenarios against one host, as a dictionary."""
    seen = {}
    with tempfile.TemporaryDirectory(prefix="kelvo-lock-") as data_home:
        host = Host(command, data_home)
        database = os.path.join(data_home, "com.kelvo.notes", "kelvo.db")

        holder = sqlite3.connect(database, timeout=0, isolation_level=None)
        holder.execute("BEGIN IMMEDIATE")
        holder.execute(INSERT_NOTE, ("held-by-python",))
        seen["host write while Python holds the lock"] = host.execute(INSERT_NOTE, ["host-1"])
        holder.execute("ROLLBACK")
        holder.close()
        seen["host write after Python let go"] = host.execute(INSERT_NOTE, ["host-1"])
        seen["notes Python reads then"] = note_ids(database)

        seen["host BEGIN IMMEDIATE"] = host.execute("BEGIN IMMEDIATE")
        seen["host insert in its transaction"] = host.execute(INSERT_NOTE, ["host-2"])
        seen["Python's write while the host holds the lock"] = busy_code_of_write(database)
        seen["notes Python reads during the host's transaction"] = note_ids(database)
        seen["host COMMIT"] = host.execute("COMMIT")
        seen["notes Python reads after the host's COMMIT"] = note_ids(database)
        seen["Python's write after the host's COMMIT"] = busy_code_of_write(database)
        seen["host exit status"] = host.close()
    return seen


def main(reference, *hosts):
    expected = run(reference)
    print(f"{reference}:")
    for step, value in expected.items():
        print(f"  {step}: {json.dumps(value, ensure_ascii=False)}")
    if "error" not in expected["host write while Python holds the lock"] or (
        expected["Python's write while the host holds the lock"] != sqlite3.SQLITE_BUSY
    ):
        print("the reference host never met the other side's lock")
        return 1
    failed = False
    for command in hosts:
        seen = run(command)
        print(f"{command}:")
        for step, value in seen.items():
            same = value == expected[step]
            failed |= not same
            mark = "" if same else f"   <- the reference answered {json.dumps(expected[step])}"
            print(f"  {step}: {json.dumps(value, ensure_ascii=False)}{mark}")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
