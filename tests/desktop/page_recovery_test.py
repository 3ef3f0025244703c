"""A crash of the real program's web process does not leave the window blank: the page comes back
in a new web process and reaches the database again."""

import os
import queue
import signal
import subprocess
import threading
import unittest
from pathlib import Path

from desktop_support import TempHome, children_of, stop

AUTOMATION = os.environ["KELVO_AUTOMATION_EXECUTABLE"]  # logs every page request on stdout
START_TIMEOUT = 60  # sanitizer builds start slowly
DATABASE_LOAD = "request plugin:sql|load"


class PageRecoveryTest(unittest.TestCase):
    def setUp(self):
        self.home = TempHome()
        self.addCleanup(self.home.remove)
        self.log = open(self.home.root / "stderr.log", "w")
        self.addCleanup(self.log.close)
        self.process = subprocess.Popen([AUTOMATION], env=self.home.env(), stdout=subprocess.PIPE,
                                        stderr=self.log, text=True)
        self.addCleanup(stop, self.process)
        self.requests = queue.Queue()
        threading.Thread(target=self.read_requests, daemon=True).start()

    def read_requests(self):
        for line in self.process.stdout:
            self.requests.put(line.strip())

    def wait_for_database_load(self):
        while True:
            try:
                if self.requests.get(timeout=START_TIMEOUT) == DATABASE_LOAD:
                    return
            except queue.Empty:
                self.fail("the page did not load the database")

    def web_processes(self) -> list:
        """The living web processes of the program (a killed one may linger as a zombie)."""
        living = []
        for pid in children_of(self.process.pid):
            try:
                stat = Path(f"/proc/{pid}/stat").read_text()
            except OSError:
                continue
            name, state = stat[stat.index("(") + 1:stat.rindex(")")], stat[stat.rindex(")") + 2]
            if name == "WebKitWebProces" and state != "Z":
                living.append(pid)
        return living

    def test_the_page_comes_back_after_its_web_process_is_killed(self):
        self.wait_for_database_load()
        [crashed] = self.web_processes()
        os.kill(crashed, signal.SIGKILL)

        self.wait_for_database_load()
        self.assertIsNone(self.process.poll(), "the program ended with its web process")
        [reloaded] = self.web_processes()
        self.assertNotEqual(reloaded, crashed)
        self.assertIn("ended (it crashed); reloading the page",
                      (self.home.root / "stderr.log").read_text())


if __name__ == "__main__":
    unittest.main()
