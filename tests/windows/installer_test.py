"""The Windows installer under Wine: a silent per-user install into LocalAppData\\Programs\\Kelvo
with its Start-menu entry and its uninstaller registered for the user, the installed program started
(up to the WebView2 runtime it does not find), a silent uninstall that takes all of it away and
leaves the user's data; and the installer's check for the WebView2 runtime
(webview2_runtime_probe.exe runs it alone) against each place the runtime's updater records it."""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

WINE = os.environ["KELVO_WINE"]
WINEPREFIX = os.environ["WINEPREFIX"]  # scripts/test-windows' prefix, never the user's own
INSTALLER = os.environ["KELVO_INSTALLER"]
RUNTIME_PROBE = os.environ["KELVO_RUNTIME_PROBE"]
PRODUCT_NAME = os.environ["KELVO_PRODUCT_NAME"]
APP_ID = os.environ["KELVO_APP_ID"]
PROGRAM = os.environ["KELVO_PROGRAM"]
WINDOW_PROBE = os.environ["KELVO_WINDOW_PROBE"]
PROGRAM_FILES = os.environ["KELVO_PROGRAM_FILE_NAMES"].split(";")

UNINSTALL_KEY = rf"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\{APP_ID}"
SHELL_FOLDERS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"
WEBVIEW2_CLIENT = r"Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
WEBVIEW2_KEYS = {
    "machine, 64-bit Windows": rf"HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node\{WEBVIEW2_CLIENT}",
    "machine, 32-bit Windows": rf"HKEY_LOCAL_MACHINE\SOFTWARE\{WEBVIEW2_CLIENT}",
    "user, 64-bit Windows": rf"HKEY_CURRENT_USER\Software\WOW6432Node\{WEBVIEW2_CLIENT}",
    "user": rf"HKEY_CURRENT_USER\Software\{WEBVIEW2_CLIENT}",
}


def wine(*args, env=None) -> str:
    """What a console program (reg, cmd, winepath) prints."""
    run = subprocess.run([WINE, *args], capture_output=True, text=True, check=True,
                         env=dict(env or os.environ, WINEDEBUG="-all"), stdin=subprocess.DEVNULL)
    return run.stdout.replace("\r", "")


def run_windowed(*args, env=None):
    """Runs a GUI program (the installers, the probe) to its end. It prints nothing, and is given no
    pipe: Wine's desktop process, which it starts, would hold the pipe open for a second longer."""
    subprocess.run([WINE, *args], check=True, env=dict(env or os.environ, WINEDEBUG="-all"),
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def windows_path(path: Path) -> str:
    """A build-machine path as Wine's Z: drive names it."""
    return "Z:" + str(path).replace("/", "\\")


def unix_path(path: str) -> Path:
    return Path(wine("winepath", "-u", path).strip())


def registry_values(key: str) -> dict:
    """The key's values as `reg query` prints them, or {} when there is no such key."""
    try:
        printed = wine("reg", "query", key)
    except subprocess.CalledProcessError:
        return {}
    values = {}
    for line in printed.splitlines():
        parts = line.strip().split("    ", 2)
        if len(parts) == 3:
            values[parts[0]] = parts[2]
    return values


def user_shell_folder(name: str) -> str:
    """A folder of the prefix's user, as Windows expands it."""
    # Wine quotes an argument with spaces, and echo prints the quotes.
    return wine("cmd", "/c", "echo", registry_values(SHELL_FOLDERS)[name]).strip().strip('"')


def shortcut_target_and_icon(link: bytes) -> tuple:
    """The local target path and the icon location of a shell link (.lnk) file."""
    header_size, flags = struct.unpack_from("<I16xI", link, 0)
    has_id_list, has_link_info, is_unicode = flags & 0x1, flags & 0x2, flags & 0x80
    offset = header_size
    if has_id_list:
        offset += 2 + struct.unpack_from("<H", link, offset)[0]
    target = None
    if has_link_info:
        link_info_size, = struct.unpack_from("<I", link, offset)
        base_path_offset, = struct.unpack_from("<I", link, offset + 16)
        start = offset + base_path_offset
        # In the system's code page; the prefix's paths are ASCII.
        target = link[start:link.index(b"\0", start)].decode("ascii")
        offset += link_info_size
    icon = None
    # Name, relative path, working folder, arguments, icon location: each counted, if present.
    for bit in (0x4, 0x8, 0x10, 0x20, 0x40):
        if flags & bit:
            count, = struct.unpack_from("<H", link, offset)
            size = count * (2 if is_unicode else 1)
            text = link[offset + 2:offset + 2 + size].decode("utf-16-le" if is_unicode else "latin-1")
            offset += 2 + size
            if bit == 0x40:
                icon = text.rstrip("\0")  # Wine counts the closing null too
    return target, icon


class InstallerTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="kelvo-installer-"))
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        # The prefix's roaming folder is %KELVO_TEST_APPDATA% (scripts/test-windows).
        self.env = dict(os.environ, KELVO_TEST_APPDATA=windows_path(self.scratch / "roaming"))
        local = user_shell_folder("Local AppData")
        self.install_folder = local + r"\Programs\Kelvo"
        self.shortcut = unix_path(user_shell_folder("Programs")) / f"{PRODUCT_NAME}.lnk"
        # What the user keeps: the notes in the roaming folder, the web view's profile.
        self.notes = self.scratch / "roaming" / APP_ID / "kelvo.db"
        self.profile = unix_path(local + "\\" + APP_ID) / "marker"
        self.addCleanup(shutil.rmtree, self.profile.parent, ignore_errors=True)
        # A run stopped half-way may have left its install in the prefix.
        shutil.rmtree(unix_path(self.install_folder), ignore_errors=True)
        self.shortcut.unlink(missing_ok=True)

    def test_silent_install_for_the_user_then_uninstall_that_keeps_the_users_data(self):
        run_windowed(INSTALLER, "/S", env=self.env)

        folder = unix_path(self.install_folder)
        self.assertEqual(sorted(path.name for path in folder.iterdir()),
                         sorted(PROGRAM_FILES + ["uninstall.exe"]))
        program = self.install_folder + "\\" + PROGRAM
        self.assertEqual(shortcut_target_and_icon(self.shortcut.read_bytes()), (program, program))
        registered = registry_values(UNINSTALL_KEY)
        self.assertEqual(registered.get("DisplayName"), PRODUCT_NAME)
        self.assertEqual(registered.get("InstallLocation"), self.install_folder)
        self.assertEqual(registered.get("DisplayIcon"), program + ",0")
        uninstaller = self.install_folder + r"\uninstall.exe"
        self.assertEqual(registered.get("UninstallString"), f'"{uninstaller}"')
        self.assertEqual(registered.get("QuietUninstallString"), f'"{uninstaller}" /S')

        # From where it was installed, it finds its loader and reaches the runtime's absence.
        started = subprocess.Popen([WINE, program], env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: started.poll() is None and started.kill())
        box = subprocess.run([WINE, WINDOW_PROBE, "close-box", "Kelvo"], env=self.env,
                             stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        self.assertIn("Zainstaluj je ze strony "
                      "https://developer.microsoft.com/microsoft-edge/webview2/", box.stdout)
        self.assertEqual(started.wait(timeout=60), 101)

        for kept in (self.notes, self.profile):
            kept.parent.mkdir(parents=True, exist_ok=True)
            kept.write_text("the user's")
        # An NSIS uninstaller first copies itself away and runs the copy with _?= naming the
        # install folder; doing the same here waits for it to finish.
        copy = self.scratch / "uninstall.exe"
        shutil.copy(unix_path(uninstaller), copy)
        run_windowed(str(copy), "/S", f"_?={self.install_folder}", env=self.env)

        self.assertFalse(folder.exists(), "the program's folder is left")
        self.assertFalse(self.shortcut.exists(), "the Start-menu entry is left")
        self.assertEqual(registry_values(UNINSTALL_KEY), {})
        for kept in (self.notes, self.profile):
            self.assertEqual(kept.read_text(), "the user's", kept)


class WebView2RuntimeCheckTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="kelvo-webview2-check-"))
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        self.addCleanup(self.record, None, None)

    def record(self, key, version):
        """Removes every record of the runtime, then writes `version` as "pv" under `key`."""
        lines = ["REGEDIT4", ""] + [f"[-{path}]" for path in WEBVIEW2_KEYS.values()]
        if key is not None:
            lines += ["", f"[{WEBVIEW2_KEYS[key]}]", f'"pv"="{version}"']
        registry_file = self.scratch / "runtime.reg"
        registry_file.write_text("\r\n".join(lines) + "\r\n")
        run_windowed("regedit", "/s", windows_path(registry_file))

    def found(self) -> str:
        report = self.scratch / "report.txt"
        run_windowed(RUNTIME_PROBE, f"/REPORT={windows_path(report)}")
        return report.read_text()

    def test_finds_the_runtime_wherever_its_updater_records_it_and_nothing_else(self):
        cases = [(None, None, "")]
        cases += [(key, "131.0.2903.70", "131.0.2903.70") for key in WEBVIEW2_KEYS]
        # What a removed runtime leaves behind.
        cases += [("machine, 64-bit Windows", "0.0.0.0", ""), ("user", "", "")]
        for key, version, expected in cases:
            with self.subTest(key=key, version=version):
                self.record(key, version)
                self.assertEqual(self.found(), expected)


if __name__ == "__main__":
    unittest.main()
