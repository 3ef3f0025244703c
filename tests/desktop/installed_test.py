"""The installed program. With KELVO_BUILD_DIR, the build is first installed with `cmake --install`
into a scratch prefix whose path has spaces and Polish letters (and once more through DESTDIR);
with KELVO_INSTALLED_ROOT alone (scripts/test-package), the prefix the package installed is used.
The installed files must pass the desktop's validators, the launcher entry must start the installed
program, and its window must name the entry (WM_CLASS) and show the theme's icon, or the built-in
one where no icon theme has it."""

import configparser
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from desktop_support import TempHome, close_window, start_with_window

APP_ID = "com.kelvo.notes"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
START_TIMEOUT = 60  # sanitizer builds start slowly
BUILD = os.environ.get("KELVO_BUILD_DIR")
ROOT = None  # the installed prefix, set up in setUpModule


def install(prefix: Path, destdir: Path = None):
    env = dict(os.environ)
    env.pop("DESTDIR", None)
    if destdir is not None:
        env["DESTDIR"] = str(destdir)
    subprocess.run(["cmake", "--install", BUILD, "--prefix", str(prefix)], env=env, check=True,
                   stdout=subprocess.DEVNULL)


def setUpModule():
    global ROOT
    if BUILD is None:
        ROOT = Path(os.environ["KELVO_INSTALLED_ROOT"])
        return
    scratch = Path(tempfile.mkdtemp(prefix="kelvo-install-"))
    unittest.addModuleCleanup(shutil.rmtree, scratch, ignore_errors=True)
    ROOT = scratch / "Programy użytkownika" / "Kelvo NOTES – zażółć"
    install(ROOT)


def desktop_entry() -> configparser.SectionProxy:
    entry = configparser.ConfigParser(interpolation=None, strict=True)
    entry.optionxform = str  # keys are case-sensitive
    entry.read(ROOT / "share/applications" / f"{APP_ID}.desktop", encoding="utf-8")
    return entry["Desktop Entry"]


def exec_command() -> list:
    """The Exec line as a launcher runs it: string escapes first, then the quoted arguments."""
    value = desktop_entry()["Exec"]
    value = re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(
        m.group(1), m.group(1)), value)
    return shlex.split(value.replace("%%", "%"))


def png_size(path: Path) -> tuple:
    header = path.read_bytes()[:24]
    assert header[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def window_icons(window: str) -> list:
    """The sizes of the pictures in the window's _NET_WM_ICON."""
    shown = subprocess.run(["xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c",
                            "_NET_WM_ICON"], capture_output=True, text=True, check=True).stdout
    numbers = [int(n, 0) for n in re.findall(r"0x[0-9a-fA-F]+|\d+", shown.split("=", 1)[1])]
    sizes = []
    while numbers:
        width, height = numbers[0], numbers[1]
        sizes.append((width, height))
        numbers = numbers[2 + width * height:]
    return sizes


def wm_class(window: str) -> list:
    shown = subprocess.run(["xprop", "-id", window, "WM_CLASS"], capture_output=True, text=True,
                           check=True).stdout
    return re.findall(r'"([^"]*)"', shown)


class InstalledFilesTest(unittest.TestCase):
    def test_the_desktop_entry_passes_the_validator(self):
        entry = ROOT / "share/applications" / f"{APP_ID}.desktop"
        checked = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True,
                                 text=True)
        self.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, ""))
        fields = desktop_entry()
        self.assertEqual(fields["Name"], "Kelvo NOTES")
        self.assertEqual(fields["Icon"], APP_ID)
        self.assertEqual(fields["StartupWMClass"], APP_ID)
        self.assertTrue(fields["Comment"])

    def test_the_launcher_names_the_installed_program(self):
        self.assertEqual(exec_command(), [str(ROOT / "bin" / "kelvo")])
        self.assertTrue(os.access(exec_command()[0], os.X_OK))

    def test_the_metainfo_passes_appstream_validation(self):
        metainfo = ROOT / "share/metainfo" / f"{APP_ID}.metainfo.xml"
        checked = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic",
                                  str(metainfo)], capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_the_icon_is_in_the_hicolor_theme_at_every_size(self):
        apps = ROOT / "share/icons/hicolor"
        self.assertTrue((apps / "scalable/apps" / f"{APP_ID}.svg").is_file())
        for size in ICON_SIZES:
            with self.subTest(size=size):
                self.assertEqual(png_size(apps / f"{size}x{size}/apps" / f"{APP_ID}.png"),
                                 (size, size))

    @unittest.skipIf(BUILD is None, "the package installs under /usr only")
    def test_destdir_stages_every_file_below_it_and_the_launcher_names_the_final_place(self):
        stage = Path(tempfile.mkdtemp(prefix="kelvo-stage-"))
        self.addCleanup(shutil.rmtree, stage, ignore_errors=True)
        install(Path("/opt/kelvo notes"), destdir=stage)
        staged = sorted(str(p.relative_to(stage)) for p in stage.rglob("*") if p.is_file())
        self.assertIn("opt/kelvo notes/bin/kelvo", staged)
        self.assertTrue(all(name.startswith("opt/kelvo notes/") for name in staged), staged)
        entry = (stage / "opt/kelvo notes/share/applications" / f"{APP_ID}.desktop").read_text()
        self.assertIn('Exec="/opt/kelvo notes/bin/kelvo"\n', entry)


class InstalledProgramTest(unittest.TestCase):
    def setUp(self):
        self.home = TempHome()
        self.addCleanup(self.home.remove)

    def start_from_launcher(self, data_dirs: str):
        return start_with_window(self, exec_command(), self.home.env(XDG_DATA_DIRS=data_dirs),
                                 self.home.root / "stderr.log", START_TIMEOUT)

    def test_the_window_belongs_to_the_launcher_and_shows_the_theme_icon(self):
        process, window = self.start_from_launcher(f"{ROOT / 'share'}:/usr/share")
        self.assertEqual(wm_class(window), [APP_ID, desktop_entry()["StartupWMClass"]])
        # The theme's sizes (as many as fit in one X request), not the built-in 32 x 32 alone.
        sizes = window_icons(window)
        self.assertGreater(len(sizes), 1, sizes)
        self.assertTrue(all(width == height for width, height in sizes), sizes)
        self.assertTrue((self.home.data_dir / "kelvo.db").is_file())
        close_window(window)
        self.assertEqual(process.wait(30), 0)

    def test_without_the_icon_theme_the_window_shows_the_built_in_icon(self):
        _, window = self.start_from_launcher(str(self.home.root / "no-icons"))
        self.assertEqual(window_icons(window), [(32, 32)])


if __name__ == "__main__":
    unittest.main(verbosity=2)
