"""Shared helpers of the desktop tests and benchmarks: a throw-away home for each program run, and
the X tools that find Kelvo's window. Everything runs inside the virtual X server that
scripts/test-desktop starts; nothing touches the real home folder."""

import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

WINDOW_TITLE = "Kelvo NOTES"


class TempHome:
    """Folders for one run: data, cache, config and home, removed afterwards."""

    def __init__(self):
        self.root = Path(tempfile.mkdtemp(prefix="kelvo-desktop-"))
        for name in ("data", "cache", "config", "home"):
            (self.root / name).mkdir()

    @property
    def data_dir(self) -> Path:
        return self.root / "data" / "com.kelvo.notes"

    def env(self, **overrides) -> dict:
        env = dict(os.environ)
        env.update(
            XDG_DATA_HOME=str(self.root / "data"),
            XDG_CACHE_HOME=str(self.root / "cache"),
            XDG_CONFIG_HOME=str(self.root / "config"),
            HOME=str(self.root / "home"),
        )
        env.update(overrides)
        return env

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def wait_until(check, timeout: float, step: float = 0.05):
    """Polls `check` until it answers something truthy; returns that, or None after `timeout`."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(step)
    return None


def process_ended(pid: int) -> bool:
    """Gone, or a zombie not yet reaped; a process reaped between the two looks is gone."""
    try:
        return Path(f"/proc/{pid}/stat").read_text().split(") ", 1)[1].startswith("Z")
    except OSError:
        return True


def children_of(pid: int) -> list:
    """The process and all its descendants, found through /proc."""
    parents = {}
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
                parents[int(entry.name)] = int(fields[1])
            except (OSError, IndexError):
                continue
    family, frontier = [], [pid]
    while frontier:
        parent = frontier.pop()
        family.append(parent)
        frontier.extend(child for child, its_parent in parents.items() if its_parent == parent)
    return family


def windows_of(pid: int, title: str = WINDOW_TITLE) -> list:
    found = subprocess.run(
        ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name",
         f"^{re.escape(title)}$"],
        capture_output=True, text=True)
    return found.stdout.split()


def start_with_window(test, command: list, env: dict, log_path: Path, timeout: float):
    """Starts `command`, its stderr appended to `log_path`, and answers the process and its window.

    A start that shows no window within `timeout` is described on stderr (whether the program still
    runs, where its threads wait, what windows it has, what it wrote) and tried once more; only a
    second start without a window fails `test`. So a rare stall of a shared machine does not fail
    the run, and every such start leaves its evidence in the log. A display that refused the first
    start is waited for (up to `timeout`) before the second."""
    for attempt in (1, 2):
        log = open(log_path, "a")
        test.addCleanup(log.close)
        process = subprocess.Popen(command, env=env, stderr=log)
        test.addCleanup(stop, process)
        wait_until(lambda: windows_of(process.pid) or process.poll() is not None, timeout)
        windows = windows_of(process.pid)
        if windows:
            return process, windows[0]
        log.flush()
        report = f"start {attempt}: no window titled {WINDOW_TITLE!r} appeared; " + \
            why_no_window(process, log_path)
        if attempt == 2:
            test.fail(report)
        print(report, file=sys.stderr, flush=True)
        stop(process)
        wait_until(lambda: display_answer(env) is None, timeout)
    raise AssertionError("unreachable")


def display_answer(env: dict):
    """None when the X display of `env` takes a connection; otherwise what xdpyinfo said."""
    probe = subprocess.run(["xdpyinfo"], env=env, capture_output=True, text=True)
    return None if probe.returncode == 0 else f"status {probe.returncode}: {probe.stderr.strip()}"


def why_no_window(process: subprocess.Popen, log_path: Path) -> str:
    if process.poll() is not None:
        state = f"the program ended with status {process.returncode}"
    else:
        state = f"the program still runs; its threads: {thread_stacks(process.pid)}"
    every_window = subprocess.run(["xdotool", "search", "--pid", str(process.pid)],
                                  capture_output=True, text=True).stdout.split()
    said = log_path.read_text(errors="replace")[-2000:]
    display = display_answer(dict(os.environ)) or "takes connections"
    sockets = sorted(path.name for path in Path("/tmp/.X11-unix").glob("*"))
    return (f"{state}; its windows of any title or state: {every_window}; it said: {said!r}; "
            f"the display {os.environ.get('DISPLAY')!r} now: {display}; X sockets: {sockets}")


def thread_stacks(pid: int) -> str:
    """The stacks of a running process's threads, from gdb (the end of them, when long)."""
    if shutil.which("gdb") is None:
        return "(no gdb to read them)"
    try:
        traced = subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt 15"],
                                capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        return "(gdb did not answer)"
    stacks = [line for line in traced.stdout.splitlines() if line.startswith(("Thread", "#"))]
    return "\n".join(stacks)[-8000:]


def window_size(window_id: str) -> tuple:
    info = subprocess.run(["xwininfo", "-id", window_id], capture_output=True, text=True, check=True)
    width = int(re.search(r"Width: (\d+)", info.stdout).group(1))
    height = int(re.search(r"Height: (\d+)", info.stdout).group(1))
    return width, height


def stop(process: subprocess.Popen):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(window_id: str):
    """Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the X display")
    try:
        event = _XEvent()
        event.client.type = 33  # ClientMessage
        event.client.window = int(window_id)
        event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        x11.XSendEvent(display, int(window_id), 0, 0, ctypes.byref(event))
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)
