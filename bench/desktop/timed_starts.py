"""The starts both desktop benchmarks time: a subject (the program on one database, or the floor)
with its own home, started once untimed (which creates its profile and finds its window), then
timed to the painted screen and weighed once idle, as often as the rounds ask."""

from pathlib import Path
from typing import Optional

from desktop_support import TempHome, stop
from figures import median
from painted_start import start_until_painted
from process_memory import usage_by_role, wait_until_idle
from seed_databases import restore
from x_screen import window_area

IDLE_LIMIT = 60


class Subject:
    """`command` starts it; `template`, when given, is copied over its database before each start,
    so every start opens the same data."""

    def __init__(self, label: str, command: list, template: Optional[Path] = None):
        self.label = label
        self.command = command
        self.template = template
        self.home = TempHome()
        self.area = None
        self.times = []    # seconds to the painted screen, None for a timeout
        self.signals = []  # seconds to the program's own "painted"
        self.memory = []   # {role: Usage} once idle

    def prepare(self):
        if self.template is not None:
            restore(self.template, self.home.data_dir)

    def anonymous_mib(self) -> list:
        return [sum(usage.anonymous_kib for usage in sample.values()) / 1024
                for sample in self.memory]

    def pss_mib(self) -> list:
        return [sum(usage.pss_kib for usage in sample.values()) / 1024 for sample in self.memory]

    def median_time(self) -> Optional[float]:
        return median(self.times)


def first_start(subject: Subject, screen, limit: float):
    subject.prepare()
    started = start_until_painted(subject.command, subject.home.env(), None, screen, limit)
    if started is None:
        raise RuntimeError(f"{subject.label}: nothing painted within {limit:.0f} s")
    try:
        subject.area = window_area(started.process.pid)
    finally:
        stop(started.process)


def timed_start(subject: Subject, screen, limit: float):
    subject.prepare()
    started = start_until_painted(subject.command, subject.home.env(), subject.area, screen, limit)
    if started is None:
        subject.times.append(None)
        return
    try:
        subject.times.append(started.painted)
        subject.signals.append(started.signal)
        pid = started.process.pid
        if wait_until_idle(pid, IDLE_LIMIT):
            subject.memory.append(usage_by_role(pid, pid))
    finally:
        stop(started.process)
