"""Memory of a program and its web-engine helpers, read from /proc once they are idle.

Two figures per process, from /proc/<pid>/smaps_rollup:
- anonymous: the pages the process itself filled (heaps, JavaScript, caches of its own). It moves
  only with what this program does, so it is the figure to compare.
- PSS: resident pages with shared ones split among the processes sharing them. Shared libraries
  and fonts are split with every other WebKit process on the machine, so PSS moves with whatever
  else runs; it is printed beside, not instead."""

import os
import time
from dataclasses import dataclass
from pathlib import Path

from desktop_support import children_of

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
ROLES = (("WebKitWebProces", "web process"), ("WebKitNetworkPr", "network process"))
NOT_MEASURED = {"WebKitWebDriver"}


@dataclass
class Usage:
    pss_kib: int = 0
    anonymous_kib: int = 0

    def __add__(self, other: "Usage") -> "Usage":
        return Usage(self.pss_kib + other.pss_kib, self.anonymous_kib + other.anonymous_kib)


def _usage(pid: int) -> Usage:
    fields = {}
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        name, _, rest = line.partition(":")
        if rest.strip().endswith("kB"):
            fields[name] = int(rest.split()[0])
    return Usage(fields.get("Pss", 0), fields.get("Anonymous", 0))


def _comm(pid: int) -> str:
    return Path(f"/proc/{pid}/comm").read_text().strip()


def _measured(root: int) -> list:
    return [pid for pid in children_of(root) if _comm(pid) not in NOT_MEASURED]


def role_of(pid: int, program: int) -> str:
    if pid == program:
        return "program"
    comm = _comm(pid)
    return next((role for prefix, role in ROLES if comm.startswith(prefix)), comm)


def usage_by_role(root: int, program: int) -> dict:
    """The usage of `root` and all its descendants (WebDriver itself left out), summed by role:
    "program" (the pid `program`), "web process", "network process", or the process's name."""
    by_role = {}
    for pid in _measured(root):
        try:
            role = role_of(pid, program)
            by_role[role] = by_role.get(role, Usage()) + _usage(pid)
        except OSError:
            continue  # ended meanwhile
    return by_role


def _cpu_ticks(pids: list) -> int:
    total = 0
    for pid in pids:
        try:
            fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except (OSError, IndexError):
            continue
    return total


def wait_until_idle(root: int, limit: float, window: float = 1.0, busy_share: float = 0.03) -> bool:
    """Waits until `root` and its descendants together use under `busy_share` of one CPU over
    `window` seconds; False if that did not happen within `limit` seconds."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        pids = _measured(root)
        before = _cpu_ticks(pids)
        time.sleep(window)
        if _cpu_ticks(pids) - before <= busy_share * window * TICKS_PER_SECOND:
            return True
    return False
