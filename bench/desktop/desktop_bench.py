"""Benchmark of the desktop program (not a test), under an X server: the bench_desktop target, or
by hand after building the three programs:
  xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/desktop/desktop_bench.py \\
      <kelvo_paint_probe> <kelvo_web_engine_floor> <kelvo-automation> [rounds]

1. Start-up: from exec until the project list (of a new, empty database) is on the screen, timed
   as painted_start.py says, beside the floor: the same window and web view showing a one-line
   page, timed the same way. One untimed first start each creates the database and the profile;
   then the program and the floor start in turn, `rounds` times (5), the one that goes first
   alternating, so a slower or faster spell of the machine falls on both.
2. Memory of each of those starts once its processes are idle: anonymous memory and PSS of the
   program, its web process and its network process (process_memory.py says why both).
3. Channel: 10,000 awaited "plugin:sql|select" requests from the page through the real channel,
   in kelvo-automation driven by WebKitWebDriver."""

import os
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
# The desktop tests' helpers: throw-away homes, stopping processes, the WebDriver client.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "desktop"))
from figures import fastest, median, milliseconds, number, ratio, spread, table  # noqa: E402
from process_memory import Usage  # noqa: E402
from timed_starts import Subject, first_start, timed_start  # noqa: E402
from webdriver_client import WebKitDriver  # noqa: E402
from x_screen import Screen  # noqa: E402

ROUNDS = 5
START_LIMIT = 120
ROUND_TRIPS = 10_000
ROLES = ("program", "web process", "network process")


def memory_rows(subject: Subject) -> list:
    def mib(role, field):
        values = [getattr(sample.get(role, Usage()), field) / 1024 for sample in subject.memory]
        return number(median(values))

    rows = [[f"  {role}", mib(role, "anonymous_kib"), mib(role, "pss_kib")] for role in ROLES]
    others = sorted({role for sample in subject.memory for role in sample} - set(ROLES))
    rows += [[f"  {role}", mib(role, "anonymous_kib"), mib(role, "pss_kib")] for role in others]
    rows.append(["  total", number(median(subject.anonymous_mib())),
                 number(median(subject.pss_mib()))])
    return rows


def measure_round_trips(program: str, home):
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
    probe, floor, automation = (os.path.abspath(path) for path in sys.argv[1:4])
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else ROUNDS
    program = Subject("program", [probe])
    base = Subject("floor", [floor])
    try:
        with Screen() as screen:
            for subject in (program, base):
                first_start(subject, screen, START_LIMIT)
            for index in range(rounds):
                order = (program, base) if index % 2 == 0 else (base, program)
                for subject in order:
                    timed_start(subject, screen, START_LIMIT)

        floor_median = median(base.times)
        print(f"start → list painted on the screen, {rounds} rounds, program and floor in turn:")
        print(table(["", "median (min–max)", "program's signal", "× floor", "× floor, min"], [
            [f"  {subject.label}", spread(milliseconds(subject.times), unit="ms"),
             spread(milliseconds(subject.signals), unit="ms"),
             ratio(median(subject.times), floor_median),
             ratio(fastest(subject.times), fastest(base.times))]
            for subject in (program, base)]))
        print("  (signal: the page's rendering update after the list was in the DOM is over;"
              " painted: the settled window first seen on the screen)")
        print()
        for subject in (program, base):
            print(f"memory of the {subject.label} once idle, MiB, median of"
                  f" {len(subject.memory)} starts:")
            print(table(["", "anonymous", "PSS"], memory_rows(subject)))
        channel_ms = measure_round_trips(automation, program.home)
        print()
        print(f"channel: {ROUND_TRIPS} awaited plugin:sql|select in {channel_ms:.0f} ms,"
              f" {channel_ms * 1000 / ROUND_TRIPS:.0f} µs each")
    finally:
        for subject in (program, base):
            subject.home.remove()


if __name__ == "__main__":
    main()
