"""Times a program from exec until what it shows is on the screen.

The program (kelvo_paint_probe or kelvo_web_engine_floor) prints "painted" once its web engine has
drawn the page's content (its rendering update after the content was in the DOM is over). From that
line on the screen area of its window is read every few milliseconds until it stays the same for
SETTLE seconds; the start counts until the first reading of that final picture. So the figure is
the moment the X server shows the finished window, and the readings, which cost CPU, begin only
once the program's own work is done."""

import queue
import subprocess
import threading
import time
from dataclasses import dataclass
from typing import Optional

from x_screen import Area, Screen

PAINTED = "painted"
SETTLE = 0.3
READ_EVERY = 0.005


@dataclass
class Start:
    process: subprocess.Popen
    signal: float   # seconds from exec to the program's "painted"
    painted: float  # seconds from exec to the final picture on the screen


def _lines_with_arrival(process: subprocess.Popen, arrived: queue.Queue):
    for line in process.stdout:
        arrived.put((time.monotonic(), line.rstrip("\n")))
    arrived.put((time.monotonic(), None))


def _settled_since(screen: Screen, area: Area, limit: float) -> Optional[float]:
    """Reads the area until it stays unchanged for SETTLE seconds; answers when the last picture
    was first seen, or None if it never settled before `limit` (a monotonic time)."""
    last, first_seen = None, None
    while time.monotonic() < limit:
        digest = screen.digest(area)
        now = time.monotonic()
        if digest != last:
            last, first_seen = digest, now
        elif now - first_seen >= SETTLE:
            return first_seen
        time.sleep(READ_EVERY)
    return None


def start_until_painted(command: list, env: dict, area: Optional[Area], screen: Screen,
                        limit: float) -> Optional[Start]:
    """Starts `command`; answers the running process and its times, or None (after stopping it)
    when it did not get there within `limit` seconds. Without an `area` (the first start, before
    the window is known) the screen is not read and `painted` equals `signal`."""
    began = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    arrived = queue.Queue()
    threading.Thread(target=_lines_with_arrival, args=(process, arrived), daemon=True).start()
    deadline = began + limit
    while True:
        try:
            at, line = arrived.get(timeout=max(0.0, deadline - time.monotonic()))
        except queue.Empty:
            break
        if line is None:
            raise RuntimeError(f"{command[0]} ended before printing {PAINTED!r}")
        if line == PAINTED:
            on_screen = at if area is None else _settled_since(screen, area, deadline)
            if on_screen is None:
                break
            return Start(process, at - began, on_screen - began)
    process.kill()
    process.wait()
    return None
