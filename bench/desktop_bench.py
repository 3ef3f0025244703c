"""Benchmarks of the desktop program (not tests), run under an X server by the bench_desktop target
or by hand: xvfb-run -a python3 bench/desktop_bench.py <kelvo-automation> <kelvo_web_engine_floor>.

1. Start-up: from exec to the page's first storage request reaching the host (median of 5 runs on
   an existing profile, after one untimed first start that creates the database and the profile).
2. Memory: summed proportional set size (PSS) of the program and its web-engine helper processes
   once the page has been idle for a while.
3. Channel: 10,000 awaited "plugin:sql|select" requests from the page through the real channel.
Goals: start-up under 400 ms, memory under 200 MB.

The floor program is the same window and web view showing a one-line page; its start-up (to its
first script) and memory are what the web engine needs before any of Kelvo's page runs."""

import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "desktop"))
from desktop_support import TempHome, children_of, stop  # noqa: E402
from webdriver_client import WebKitDriver  # noqa: E402

STORAGE_REQUEST = "request plugin:sql|"
FLOOR_FIRST_SCRIPT = "first script"
IDLE_SECONDS = 3
ROUND_TRIPS = 10_000


def start_until(program: str, home: TempHome, marker: str):
    """Starts the program; answers it and the seconds until it printed a line starting `marker`."""
    began = time.monotonic()
    process = subprocess.Popen([program], env=home.env(), stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    for line in process.stdout:
        if line.startswith(marker):
            return process, time.monotonic() - began
    raise RuntimeError(f"{program} ended before printing {marker!r}")


def measure_start_up(subjects: list, runs: int = 5):
    """Times each subject's start: one untimed first start each, then `runs` rounds in which every
    subject starts once, so that a slower or faster spell of the machine falls on all of them."""
    firsts, times = [], [[] for _ in subjects]
    for subject in subjects:
        process, seconds = start_until(*subject)
        firsts.append(seconds)
        stop(process)
    for _ in range(runs):
        for index, subject in enumerate(subjects):
            process, seconds = start_until(*subject)
            times[index].append(seconds)
            stop(process)
    return firsts, times


def pss_kib(pid: int) -> int:
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        if line.startswith("Pss:"):
            return int(line.split()[1])
    return 0


def measure_memory(program: str, home: TempHome, marker: str):
    process, _ = start_until(program, home, marker)
    try:
        os.set_blocking(process.stdout.fileno(), False)
        quiet_since = time.monotonic()
        while time.monotonic() - quiet_since < IDLE_SECONDS:
            if process.stdout.readline():
                quiet_since = time.monotonic()
            time.sleep(0.05)
        usage = []
        for pid in children_of(process.pid):
            name = Path(f"/proc/{pid}/comm").read_text().strip()
            usage.append((name, pss_kib(pid)))
        return usage
    finally:
        stop(process)


def measure_round_trips(program: str, home: TempHome):
    driver = WebKitDriver(home.env())
    try:
        session = driver.new_session(program)
        milliseconds = session.run_async(
            """(async () => {
                 const host = window.__KELVO_HOST__;
                 const args = { db: 'sqlite:kelvo.db', query: 'SELECT 1 AS one', values: [] };
                 await host.invoke('plugin:sql|load', { db: 'sqlite:kelvo.db' });
                 const began = performance.now();
                 for (let i = 0; i < arguments[0]; i++) await host.invoke('plugin:sql|select', args);
                 return performance.now() - began;
               })().then(done, (error) => done(String(error)));""",
            ROUND_TRIPS, timeout_ms=600_000)
        session.delete()
        return milliseconds
    finally:
        driver.close()


def main():
    program = os.path.abspath(sys.argv[1])
    floor = os.path.abspath(sys.argv[2])
    homes = [TempHome(), TempHome()]
    try:
        subjects = [(program, homes[0], STORAGE_REQUEST), (floor, homes[1], FLOOR_FIRST_SCRIPT)]
        labels = ["start-up to the first storage request",
                  "floor: the web engine alone, to its first script"]
        firsts, times = measure_start_up(subjects)
        for label, subject, first, runs in zip(labels, subjects, firsts, times):
            print(f"{label}: median {statistics.median(runs) * 1000:.0f} ms over {len(runs)} runs"
                  f" ({', '.join(f'{t * 1000:.0f}' for t in runs)} ms);"
                  f" first start on a new profile {first * 1000:.0f} ms")
            usage = measure_memory(*subject)
            total = sum(kib for _, kib in usage)
            parts = ", ".join(f"{name} {kib / 1024:.1f}" for name, kib in usage)
            print(f"  memory once idle: {total / 1024:.1f} MiB PSS in {len(usage)} processes"
                  f" ({parts})")
        milliseconds = measure_round_trips(program, homes[0])
        print(f"channel: {ROUND_TRIPS} awaited plugin:sql|select in {milliseconds:.0f} ms,"
              f" {milliseconds * 1000 / ROUND_TRIPS:.0f} µs each")
    finally:
        for home in homes:
            home.remove()


if __name__ == "__main__":
    main()
