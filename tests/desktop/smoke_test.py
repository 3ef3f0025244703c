"""The real `kelvo` program under Xvfb: its window, its database, one instance per user, a quiet
start and close, its start-up failures. Also run on the installed program by scripts/test-package."""

import os
import signal
import sqlite3
import subprocess
import time
import unittest
from pathlib import Path

from desktop_support import (TempHome, close_window, start_with_window, stop, wait_until,
                             window_size, windows_of)

KELVO = os.environ["KELVO_EXECUTABLE"]
ARTIFACTS = Path(os.environ.get("KELVO_ARTIFACTS", "artifacts/desktop"))
START_TIMEOUT = 60  # sanitizer builds start slowly


class RunningProgramTest(unittest.TestCase):
    def setUp(self):
        self.home = TempHome()
        self.addCleanup(self.home.remove)

    def start(self, **env):
        return start_with_window(self, [KELVO], self.home.env(**env), self.home.root / "stderr.log",
                                 START_TIMEOUT)

    def start_again(self, **env):
        """A further start, which must end by itself; answers its status and stderr."""
        process = subprocess.Popen([KELVO], env=self.home.env(**env), stderr=subprocess.PIPE,
                                   text=True)
        self.addCleanup(stop, process)
        _, stderr = process.communicate(timeout=START_TIMEOUT)
        return process.returncode, stderr

    def databases(self) -> list:
        return sorted(path.name for path in self.home.data_dir.glob("*.db"))

    def test_window_opens_at_its_size_on_a_migrated_wal_database(self):
        process, window = self.start()
        self.assertEqual(window_size(window), (680, 560))

        database = self.home.data_dir / "kelvo.db"
        self.assertTrue(database.is_file(), "kelvo.db was not created before the window")
        with sqlite3.connect(f"file:{database}?mode=ro", uri=True) as db:
            self.assertEqual(db.execute("PRAGMA journal_mode").fetchone()[0], "wal")
            migrations = db.execute(
                "SELECT version, success FROM _kelvo_migrations ORDER BY version").fetchall()
        self.assertEqual(migrations, [(1, 1), (2, 1)])

        time.sleep(2)  # let the page paint before the picture is taken
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", window, str(ARTIFACTS / "smoke.png")], check=True)

    def test_window_never_gets_smaller_than_its_minimum(self):
        process, window = self.start()

        def resized(width, height):
            subprocess.run(["xdotool", "windowsize", window, str(width), str(height)], check=True)
            time.sleep(1)
            return window_size(window)

        self.assertEqual(resized(600, 500), (600, 500))  # resizing works at all
        self.assertEqual(resized(300, 200), (520, 420))

    def test_closing_the_window_ends_the_program_normally(self):
        process, window = self.start()
        close_window(window)
        self.assertEqual(process.wait(30), 0)

    def test_a_normal_start_and_close_says_nothing_on_stderr(self):
        # Any critical message from GLib, GTK or WebKit ends the program at once.
        process, window = self.start(G_DEBUG="fatal-criticals")
        time.sleep(2)  # the page is up and has opened the database
        close_window(window)
        self.assertEqual(process.wait(30), 0)
        log = (self.home.root / "stderr.log").read_text(errors="replace")
        noisy = [line for line in log.splitlines() if "WARNING" in line or "CRITICAL" in line]
        self.assertEqual(noisy, [])

    def test_a_second_start_ends_at_once_and_leaves_the_first_alone(self):
        first, window = self.start()
        status, stderr = self.start_again()
        self.assertEqual(status, 0, stderr)
        self.assertIsNone(first.poll())
        self.assertEqual(windows_of(first.pid), [window])
        self.assertEqual(self.databases(), ["kelvo.db"])

    def test_a_start_after_a_crash_takes_the_lock_over(self):
        first, _ = self.start()
        first.send_signal(signal.SIGKILL)
        first.wait(30)
        # The killed program's web engine processes may linger; they must not hold the lock.
        second, _ = self.start()
        self.assertIsNone(second.poll())

    def session_bus(self) -> str:
        """A session bus of the test's own; answers its address."""
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(bus.stdout.close)
        self.addCleanup(stop, bus)
        return bus.stdout.readline().strip()

    def test_a_second_start_on_the_same_session_bus_brings_the_window_back(self):
        address = self.session_bus()
        first, window = self.start(DBUS_SESSION_BUS_ADDRESS=address)
        subprocess.run(["xdotool", "windowunmap", "--sync", window], check=True)
        self.assertEqual(windows_of(first.pid), [])

        status, stderr = self.start_again(DBUS_SESSION_BUS_ADDRESS=address)
        self.assertEqual(status, 0, stderr)
        self.assertEqual(stderr, "")
        self.assertEqual(wait_until(lambda: windows_of(first.pid), 10), [window])
        self.assertIsNone(first.poll())
        self.assertEqual(self.databases(), ["kelvo.db"])

    def test_a_start_on_another_data_folder_opens_its_own_window_on_the_same_bus(self):
        address = self.session_bus()
        first, first_window = self.start(DBUS_SESSION_BUS_ADDRESS=address)
        other = TempHome()
        self.addCleanup(other.remove)
        second, second_window = start_with_window(
            self, [KELVO], other.env(DBUS_SESSION_BUS_ADDRESS=address), other.root / "stderr.log",
            START_TIMEOUT)
        self.assertNotEqual(second_window, first_window)
        self.assertIsNone(first.poll())
        self.assertEqual(windows_of(first.pid), [first_window])
        self.assertTrue((other.data_dir / "kelvo.db").is_file())


class StartFailureTest(unittest.TestCase):
    """Start-up failures end with status 101 and one line on stderr, before any window."""

    def run_failing(self, env):
        process = subprocess.Popen([KELVO], env=env, stderr=subprocess.PIPE, text=True)
        try:
            _, stderr = process.communicate(timeout=START_TIMEOUT)
        finally:
            stop(process)
        self.assertEqual(windows_of(process.pid), [])
        return process.returncode, stderr

    def test_unopenable_data_folder(self):
        home = TempHome()
        self.addCleanup(home.remove)
        # A plain file where the data folder's parent should be: nothing can be created below it.
        blocker = home.root / "not-a-folder"
        blocker.write_text("")
        status, stderr = self.run_failing(home.env(XDG_DATA_HOME=str(blocker)))
        self.assertEqual(status, 101)
        self.assertTrue(stderr.startswith("error while running Kelvo: "), stderr)

    def test_missing_display(self):
        home = TempHome()
        self.addCleanup(home.remove)
        env = home.env()
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        status, stderr = self.run_failing(env)
        self.assertEqual(status, 101)
        self.assertTrue(stderr.startswith("error while running Kelvo: "), stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
