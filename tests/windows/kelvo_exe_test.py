"""kelvo.exe under Wine, which has no WebView2 runtime: the first start claims the user's one
instance, opens its window (the class, the title, the size and the least size it holds), creates
the database under the roaming folder, and fails to start WebView2 with the Polish text that says
what to install, in its start-up failure box, shown over the window (which no page will reveal),
and on standard error, and status 101 once the box is closed. While that first start shows its box, a second one brings its window forward and ends
with 0. A profile folder that cannot be made stops the start before WebView2 with its path, in the
box and on standard error, and 101. kelvo-window-probe.exe looks at the windows from outside."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

WINE = os.environ["KELVO_WINE"]
PROGRAM = os.environ["KELVO_PROGRAM"]
PROBE = os.environ["KELVO_WINDOW_PROBE"]
APP_ID = os.environ["KELVO_APP_ID"]
PRODUCT_NAME = os.environ["KELVO_PRODUCT_NAME"]

WINDOW_CLASS = f"{APP_ID}.window"
RUNTIME_MISSING = (
    "Kelvo potrzebuje środowiska Microsoft Edge WebView2. Zainstaluj je ze strony "
    "https://developer.microsoft.com/microsoft-edge/webview2/ i uruchom Kelvo ponownie."
)


def windows_path(path: Path) -> str:
    """A build-machine path as Wine's Z: drive names it."""
    return "Z:" + str(path).replace("/", "\\")


def lines(printed: str) -> dict:
    """The probe's "name: value" lines; a box's text, printed last, may hold line breaks."""
    printed = printed.replace("\r", "")
    head, _, text = printed.partition("text: ")
    found = dict(line.split(": ", 1) for line in head.splitlines())
    if text:
        found["text"] = text
    return found


def local_appdata() -> Path:
    """The prefix's LocalAppData, where the web view's profile folder lies, as a build-machine
    path."""
    echoed = subprocess.run([WINE, "cmd", "/c", "echo %LOCALAPPDATA%"], stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=60,
                            env=dict(os.environ, WINEDEBUG="-all")).stdout.strip()
    drive, _, rest = echoed.partition(":\\")
    assert drive.upper() == "C", echoed
    return Path(os.environ["WINEPREFIX"]) / "drive_c" / rest.replace("\\", "/")


class KelvoExeUnderWine(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.root = Path(scratch.name)
        self.appdata = self.root / "Dane użytkownika"
        self.env = dict(os.environ, WINEDEBUG="-all",
                        KELVO_TEST_APPDATA=windows_path(self.appdata))

    def start(self, name: str) -> subprocess.Popen:
        # Standard error into a file, not a pipe: Wine's desktop process would hold a pipe open.
        errors = open(self.root / f"{name}.err", "wb")
        self.addCleanup(errors.close)
        started = subprocess.Popen([WINE, PROGRAM], env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=errors)
        self.addCleanup(lambda: started.poll() is None and started.kill())
        return started

    def probe(self, *args) -> dict:
        run = subprocess.run([WINE, PROBE, *args], env=self.env, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, f"the probe found nothing for {args}")
        return lines(run.stdout)

    def test_first_start_without_the_runtime_and_a_second_start_beside_it(self):
        first = self.start("first")
        # The box comes once the window is made and sized and the runtime was not found; the
        # window, hidden until its page paints, is shown with the box that stands over it.
        self.probe("wait-box", "Kelvo")

        window = self.probe("window", WINDOW_CLASS, PRODUCT_NAME)
        self.assertEqual(window["visible"], "1")
        self.assertEqual(window["client"], "680 x 560")  # the display has 96 dots per inch
        self.assertEqual(window["shrunk client"], "520 x 420")
        self.assertEqual(window["iconic"], "1")
        self.assertIsNone(first.poll(), "the first start waits for its box to be read")

        second = self.start("second")
        self.assertEqual(second.wait(timeout=60), 0)
        self.assertEqual((self.root / "second.err").read_bytes(), b"")
        self.assertEqual(self.probe("iconic", WINDOW_CLASS, PRODUCT_NAME)["iconic"], "0",
                         "the second start brings the first window back")

        box = self.probe("close-box", "Kelvo")
        self.assertIn(RUNTIME_MISSING, box["text"])
        self.assertEqual(first.wait(timeout=60), 101)
        errors = (self.root / "first.err").read_bytes().decode()
        self.assertEqual(errors.replace("\r", ""),
                         f"error while running Kelvo: {RUNTIME_MISSING}\n")
        self.assertTrue((self.appdata / APP_ID / "kelvo.db").is_file())

    def test_a_profile_folder_that_cannot_be_made_stops_the_start_with_its_path(self):
        profile = local_appdata() / APP_ID
        # A file where the folder should be; whatever earlier starts left there goes back after.
        if profile.exists():
            aside = profile.with_name(APP_ID + ".aside")
            profile.rename(aside)
            self.addCleanup(lambda: aside.rename(profile))
        profile.write_text("not a folder")
        self.addCleanup(lambda: profile.unlink())

        started = self.start("profile")
        box = self.probe("close-box", "Kelvo")
        expected = ("cannot use the web view's profile folder "
                    f"C:\\{profile.relative_to(Path(os.environ['WINEPREFIX']) / 'drive_c')}: "
                    ).replace("/", "\\")
        self.assertIn(expected, box["text"])
        self.assertEqual(started.wait(timeout=60), 101)
        errors = (self.root / "profile.err").read_bytes().decode().replace("\r", "")
        self.assertTrue(errors.startswith(f"error while running Kelvo: {expected}"), errors)
        self.assertEqual(profile.read_text(), "not a folder")


if __name__ == "__main__":
    unittest.main()
