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
    """Start-up failures end with status 101 and one line on stderr, before any window; where a
    display is there, the same reason shows in a message box, which holds the end until the user
    dismisses it."""

    BOX_TITLE = "Kelvo"

    def start_failing(self, command, env):
        """Starts a failing program; answers it and the file its stderr goes to."""
        log = self.home.root / "stderr.log"
        with open(log, "w") as stderr:
            process = subprocess.Popen(command, env=env, stderr=stderr)
        self.addCleanup(stop, process)
        return process, log

    def dismissed_box(self, process, log, dismiss) -> str:
        """Waits for the failure box, checks that it holds the program, dismisses it; answers
        what stderr holds by the end."""
        boxes = wait_until(lambda: windows_of(process.pid, self.BOX_TITLE) or process.poll(),
                           START_TIMEOUT)
        self.assertIsInstance(boxes, list, f"no box; status {process.poll()}: {log.read_text()}")
        box = boxes[0]
        window_type = subprocess.run(["xprop", "-id", box, "_NET_WM_WINDOW_TYPE"],
                                     capture_output=True, text=True, check=True).stdout
        self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG", window_type)
        # The reason is on stderr before the box, and the program waits for the user.
        self.assertTrue(log.read_text().startswith("error while running Kelvo: "), log.read_text())
        time.sleep(1)
        self.assertIsNone(process.poll(), "the program ended while its box was shown")
        self.assertEqual(windows_of(process.pid), [], "a window besides the box")
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        picture = ARTIFACTS / f"start-failure-{self.id().rsplit('.', 1)[1]}.png"
        subprocess.run(["import", "-window", box, str(picture)], check=True)
        dismiss(box)
        self.assertEqual(process.wait(30), 101)
        return log.read_text()

    def setUp(self):
        self.home = TempHome()
        self.addCleanup(self.home.remove)

    def press_ok(self, box):
        subprocess.run(["xdotool", "windowfocus", "--sync", box], check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)

    def test_unopenable_data_folder_shows_its_reason_until_the_box_is_dismissed(self):
        # A plain file where the data folder's parent should be: nothing can be created below it.
        blocker = self.home.root / "not-a-folder"
        blocker.write_text("")
        for name, dismiss in (("ok", self.press_ok), ("close", close_window)):
            with self.subTest(name):
                process, log = self.start_failing([KELVO],
                                                  self.home.env(XDG_DATA_HOME=str(blocker)))
                stderr = self.dismissed_box(process, log, dismiss)
                self.assertEqual(len(stderr.splitlines()), 1, stderr)

    def test_a_full_disk_shows_its_reason_until_the_box_is_dismissed(self):
        # A full tiny disk of the test's own, in a mount namespace of the program's own.
        if subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "true"],
                          capture_output=True).returncode != 0:
            self.skipTest("no user and mount namespaces here to mount a full disk in")
        disk = self.home.root / "disk"
        disk.mkdir()
        fill_and_start = ('mount -t tmpfs -o size=64k tmpfs "$1" || exit 1;'
                          ' head -c 1M /dev/zero > "$1/fill" 2>/dev/null;'
                          ' XDG_DATA_HOME="$1" exec "$2"')
        process, log = self.start_failing(
            ["unshare", "--user", "--map-root-user", "--mount", "sh", "-c", fill_and_start, "sh",
             str(disk), KELVO], self.home.env())
        stderr = self.dismissed_box(process, log, self.press_ok)
        self.assertIn("database or disk is full", stderr)

    def test_missing_display_ends_at_once_with_the_reason_on_stderr(self):
        env = self.home.env()
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        process, log = self.start_failing([KELVO], env)
        self.assertEqual(process.wait(START_TIMEOUT), 101)
        self.assertTrue(log.read_text().startswith("error while running Kelvo: "), log.read_text())


if __name__ == "__main__":
    unittest.main(verbosity=2)
