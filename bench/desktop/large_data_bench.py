"""Benchmark of the desktop program on large databases (not a test), under an X server: the
bench_large_data target, or by hand after building the three programs:
  xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/desktop/large_data_bench.py \\
      <kelvo_paint_probe> <kelvo_web_engine_floor> <kelvo-automation> \\
      [--rounds 3] [--step-limit 120] [--projects 0,1,1000,10000]

Databases of 0, 1, 1,000 and 10,000 projects of 10 details each (seed_databases.py), side by side
in one run, beside the floor (the same window and web view showing a one-line page). Each round,
in an order that shifts from round to round, and each on a fresh copy of its database:
- start → list painted on the screen (painted_start.py), and the memory once idle;
- driven through WebKitWebDriver (kelvo-automation): two status clicks on the first project
  (its time beyond the 225 ms that tell a click from a double click), then three editor round
  trips: expand the first project, open its first detail in the editor, back to the list; these
  are timed inside the page until the web engine painted their result (page_steps.py); memory
  once idle after the start and after the three round trips.
A step that takes longer than the step limit is reported as a timeout and ends that session.
Ratios: start-up to the empty database and to the floor, the steps to the one-project database."""

import argparse
import os
import shutil
import signal
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
# The desktop tests' helpers: throw-away homes, stopping processes, the WebDriver client.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "desktop"))
from desktop_support import children_of  # noqa: E402
from figures import median, milliseconds, ratio, ratio_value, spread, table  # noqa: E402
from page_steps import StepFailed, StepTimeout, timed_step  # noqa: E402
from process_memory import Usage, usage_by_role, wait_until_idle  # noqa: E402
from seed_databases import DETAILS, empty_database, filled_copy, project_title  # noqa: E402
from timed_starts import IDLE_LIMIT, Subject, first_start, timed_start  # noqa: E402
from webdriver_client import WebKitDriver  # noqa: E402
from x_screen import Screen  # noqa: E402

CLICK_DELAY_MS = 225
STATUS_CLICKS = 2
EDITOR_ROUND_TRIPS = 3
STEPS = (("status", "status click beyond its delay"), ("expand", "expand a project"),
         ("open", "open a detail in the editor"), ("back", "back to the list"))


class Database(Subject):
    def __init__(self, projects: int, probe: str, template: Path):
        label = "empty" if projects == 0 else f"{projects:,} × {DETAILS}"
        command = [probe] if projects == 0 else [probe, project_title(1)]
        super().__init__(label, command, template)
        self.projects = projects
        self.steps = {step: [] for step, _ in STEPS}
        self.driven = []        # (after the start, after the round trips): total Usage once idle
        self.stopped = []       # why a driven session ended early

    def growth_mib(self, field: str) -> list:
        return [(getattr(after, field) - getattr(start, field)) / 1024
                for start, after in self.driven]

    def after_mib(self, field: str) -> list:
        return [getattr(after, field) / 1024 for _, after in self.driven]


def session_pid(driver: WebKitDriver, automation: str) -> int:
    """The program WebKitWebDriver started for the session."""
    found = [pid for pid in children_of(driver.process.pid)
             if Path(f"/proc/{pid}/exe").resolve() == Path(automation)]
    if len(found) != 1:
        raise RuntimeError(f"expected one {automation} under WebKitWebDriver, found {found}")
    return found[0]


def total(by_role: dict) -> Usage:
    return sum(by_role.values(), Usage())


def drive(database: Database, automation: str, limit: float):
    """One driven session on a fresh copy of the database: the steps and the memory."""
    database.prepare()
    driver = WebKitDriver(database.home.env())
    program = None
    try:
        session = driver.new_session(automation)
        program = session_pid(driver, automation)

        def idle_usage():
            wait_until_idle(driver.process.pid, IDLE_LIMIT)
            return total(usage_by_role(driver.process.pid, program))

        def step(name: str, minus: float = 0):
            wait_until_idle(driver.process.pid, IDLE_LIMIT)
            try:
                milliseconds_taken = timed_step(session, name, limit)
            except StepTimeout:
                database.steps[name].append(None)
                raise
            if milliseconds_taken is not None:
                database.steps[name].append(milliseconds_taken - minus)

        timed_step(session, "list", limit)
        at_start = idle_usage()
        for _ in range(STATUS_CLICKS):
            step("status", CLICK_DELAY_MS)
        for _ in range(EDITOR_ROUND_TRIPS):
            step("expand")
            step("open")
            step("back")
        database.driven.append((at_start, idle_usage()))
        session.delete()
    except (StepTimeout, StepFailed) as reason:
        database.stopped.append(str(reason))
    finally:
        if program is not None:
            _end(program)
        driver.close()


def _end(pid: int):
    """Ends the driven program if the session left it running (after a timeout)."""
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def difference(value, base) -> str:
    return "–" if value is None or base is None else f"{value - base:+.1f}"


def report(floor: Subject, databases: list, rounds: int):
    """One column per subject; a measure a subject does not have shows "–"."""
    empty = next((database for database in databases if database.projects == 0), None)
    small = next((database for database in databases if database.projects == 1), None)
    subjects = [floor, *databases]
    rows = [
        ["start → list painted, ms", *(spread(milliseconds(s.times)) for s in subjects)],
        ["  × empty", "–", *(ratio(d.median_time(), empty and empty.median_time())
                             for d in databases)],
        ["  × floor", *(ratio(s.median_time(), floor.median_time()) for s in subjects)],
    ]
    for what, values in (("anonymous", Subject.anonymous_mib), ("PSS", Subject.pss_mib)):
        base = median(values(empty)) if empty else None
        rows.append([f"memory after start, {what}, MiB", *(spread(values(s), 1) for s in subjects)])
        rows.append(["  over empty", "–", *(difference(median(values(d)), base) for d in databases)])
    for step, label in STEPS:
        base = median(small.steps[step]) if small else None
        rows.append([f"{label}, ms", "", *(spread(d.steps[step]) for d in databases)])
        rows.append(["  × 1 × 10", "", *(ratio(median(d.steps[step]), base) for d in databases)])
    for what, field in (("anonymous", "anonymous_kib"), ("PSS", "pss_kib")):
        rows.append([f"{EDITOR_ROUND_TRIPS} editor round trips add, {what}, MiB", "",
                     *(spread(d.growth_mib(field), 1) for d in databases)])
        rows.append([f"  memory after them, {what}, MiB", "",
                     *(spread(d.after_mib(field), 1) for d in databases)])
    print(f"{rounds} rounds; median (min–max); steps: {STATUS_CLICKS} status clicks and"
          f" {EDITOR_ROUND_TRIPS} editor round trips per round")
    print(table(["", *(s.label for s in subjects)], rows))
    print("start: from exec until the settled window is first seen on the screen (program:"
          " kelvo_paint_probe, not driven).\nsteps: timed in the page until the web engine has"
          " painted the result (its rendering update after the DOM change is over).\nmemory: all"
          " processes of the program once idle; what the round trips add is measured in the"
          " driven program, from its own start.")
    print_goals(floor, empty, next((d for d in databases if d.projects == 10_000), None))
    for database in databases:
        for reason in database.stopped:
            print(f"{database.label}: a driven session ended early: {reason}")


def print_goals(floor: Subject, empty, large):
    """The figures the program is to reach, each with what this run measured (medians)."""
    def check(goal: str, value, limit: float, shown: str):
        verdict = "not measured" if value is None else "met" if value <= limit else "not met"
        print(f"  {goal}: {'–' if value is None else shown.format(value)}, {verdict}")

    def over_empty(values):
        large_value, empty_value = median(values), median(empty.anonymous_mib())
        return None if large_value is None or empty_value is None else large_value - empty_value

    print("goals:")
    if empty is not None:
        check("empty: start ≤ 1.1× the floor",
              ratio_value(empty.median_time(), floor.median_time()), 1.1, "{:.2f}×")
    if large is None or empty is None:
        return
    check("10,000 × 10: start ≤ 1.3× empty",
          ratio_value(large.median_time(), empty.median_time()), 1.3, "{:.2f}×")
    check("10,000 × 10: back from the editor ≤ 100 ms", median(large.steps["back"]), 100,
          "{:.0f} ms")
    check("10,000 × 10: a status click ≤ 50 ms beyond its delay", median(large.steps["status"]),
          50, "{:.0f} ms")
    check("10,000 × 10: memory after start ≤ empty + 40 MiB anonymous",
          over_empty(large.anonymous_mib()), 40, "{:+.1f} MiB")
    check("10,000 × 10: 3 editor round trips add ≤ 10 MiB anonymous",
          median(large.growth_mib("anonymous_kib")), 10, "{:+.1f} MiB")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("probe")
    parser.add_argument("floor")
    parser.add_argument("automation")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--step-limit", type=float, default=120, help="seconds")
    parser.add_argument("--projects", default="0,1,1000,10000",
                        help=f"project counts, {DETAILS} details each")
    arguments = parser.parse_args()
    probe, floor_program, automation = (os.path.abspath(path) for path in
                                        (arguments.probe, arguments.floor, arguments.automation))
    limit = arguments.step_limit
    folder = Path(tempfile.mkdtemp(prefix="kelvo-large-data-"))
    floor = Subject("floor", [floor_program])
    databases = []
    try:
        with Screen() as screen:
            empty = folder / "empty.db"
            empty_database(probe, empty, screen, limit)
            for projects in (int(count) for count in arguments.projects.split(",")):
                template = empty
                if projects:
                    template = folder / f"{projects}.db"
                    filled_copy(empty, template, projects)
                databases.append(Database(projects, probe, template))
            subjects = [floor, *databases]
            for subject in subjects:
                first_start(subject, screen, limit)
            for index in range(arguments.rounds):
                shift = index % len(subjects)
                for subject in subjects[shift:] + subjects[:shift]:
                    timed_start(subject, screen, limit)
                driven = [database for database in databases if database.projects]
                shift = index % max(1, len(driven))
                for database in driven[shift:] + driven[:shift]:
                    drive(database, automation, limit)
                print(f"round {index + 1} of {arguments.rounds} done", file=sys.stderr)
        report(floor, databases, arguments.rounds)
    finally:
        for subject in [floor, *databases]:
            subject.home.remove()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
