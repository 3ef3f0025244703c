"""The merge of the 10,000 x 10 x 1 KB exchange file (110,000 notes, about 150 MB) in the real
program, driven through WebKitWebDriver (kelvo-automation) as a user would: the menu's "Importuj i
scal dane", the open dialog answered with the file (KELVO_AUTOMATION_DIALOG_ANSWERS), until every
note is committed. Meanwhile the anonymous memory (and PSS) of the program and of its web process
are sampled every 20 ms (process_memory.py); printed per round, then median (min-max), beside the
file's size, with what each process still holds once the page has reloaded and warmed its search
up after the merge. Each round starts from an empty database. A probe in the page also records the
longest gap between animation frames from the click until the work's note is gone again, and how
long after the click the busy note appeared (kept in localStorage, which outlives the reload that
follows). After the merges, the same figures for exporting the merged notes to an exchange file
("Eksportuj plik wymiany"), beside the written file's size.
Usage: xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/desktop/merge_memory_bench.py
       build/release/src/platform/gtk/kelvo-automation [rounds]"""

import json
import sqlite3
import statistics
import sys
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tests" / "desktop"))

from desktop_support import TempHome, children_of, wait_until  # noqa: E402
from process_memory import Usage, usage_by_role  # noqa: E402
from webdriver_client import ELEMENT, WebKitDriver  # noqa: E402

PROJECTS, DETAILS, BODY = 10_000, 10, "x" * 1024
STAMP = "2026-03-01T10:00:00.000Z"
DB = "sqlite:kelvo.db"


def note_id(kind, index):
    return f"{kind}0000000-0000-4000-8000-{index:012d}"


def write_exchange_file(path: Path):
    def note(nid, parent, order):
        return {"id": nid, "parentId": parent, "title": f"Tytuł {nid[24:]}", "body": BODY,
                "sortOrder": order, "status": "active", "createdAt": STAMP, "updatedAt": STAMP,
                "completedAt": None, "archivedAt": None}

    with path.open("w", encoding="utf-8") as file:
        file.write('{"app": "Kelvo", "schemaVersion": 1, "appVersion": "0.1.0", '
                   f'"exportedAt": "{STAMP}", "notes": [')
        first = True
        for p in range(PROJECTS):
            file.write(("" if first else ",") + json.dumps(note(note_id(1, p), None, p + 1),
                                                            ensure_ascii=False))
            first = False
        for p in range(PROJECTS):
            for d in range(DETAILS):
                file.write("," + json.dumps(note(note_id(2, p * DETAILS + d), note_id(1, p), d + 1),
                                            ensure_ascii=False))
        file.write('], "tombstones": []}')


# Watches frames and the work's note from the click on the menu entry until the note is empty again.
FRAME_PROBE = """
const entry = arguments[0];
const status = document.querySelector('.work-status');
const figures = { longestFrameGapMs: 0, busyAfterMs: null, ended: false };
const save = () => localStorage.setItem('kelvoMergeProbe', JSON.stringify(figures));
let clickedAt = null;
let last = null;
entry.addEventListener('click', () => { clickedAt = performance.now(); last = clickedAt; }, true);
const frame = (now) => {
  if (figures.ended) return;
  if (last !== null && now - last > figures.longestFrameGapMs) {
    figures.longestFrameGapMs = now - last;
    save();
  }
  if (last !== null) last = now;
  requestAnimationFrame(frame);
};
requestAnimationFrame(frame);
new MutationObserver(() => {
  if (clickedAt === null) return;
  if (figures.busyAfterMs === null && status.textContent !== '') {
    figures.busyAfterMs = performance.now() - clickedAt;
  } else if (figures.busyAfterMs !== null && status.textContent === '') {
    figures.ended = true;
  }
  save();
}).observe(status, { childList: true, characterData: true, subtree: true });
save();
"""


def count_notes(database: Path) -> int:
    with sqlite3.connect(f"file:{database}?mode=ro", uri=True) as db:
        return db.execute("SELECT count(*) FROM notes").fetchone()[0]


class PeakSampler(threading.Thread):
    def __init__(self, root: int, program: int):
        super().__init__(daemon=True)
        self.root, self.program, self.stop = root, program, threading.Event()
        self.peaks = {}

    def run(self):
        while not self.stop.is_set():
            by_role = usage_by_role(self.root, self.program)
            total = sum(u.anonymous_kib for role, u in by_role.items()
                        if role in ("program", "web process"))
            by_role["program + web process"] = Usage(pss_kib=0, anonymous_kib=total)
            for role, usage in by_role.items():
                if usage.anonymous_kib > self.peaks.get(role, (0, 0))[0]:
                    self.peaks[role] = (usage.anonymous_kib, usage.pss_kib)
            time.sleep(0.02)


def main():
    automation = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    home = TempHome()
    exchange = home.root / "wymiana.kelvo"
    write_exchange_file(exchange)
    size_mib = exchange.stat().st_size / 2**20
    answers = home.root / "dialog-answers.json"
    answers.write_text(json.dumps({"open": str(exchange)}))
    driver = WebKitDriver(home.env(KELVO_AUTOMATION_DIALOG_ANSWERS=str(answers)))
    session = driver.new_session(automation)
    session.element("//button[normalize-space()='Dodaj nowy']", 90)
    program = next(pid for pid in children_of(driver.process.pid)
                   if Path(f"/proc/{pid}/exe").resolve() == Path(automation).resolve())
    database = home.data_dir / "kelvo.db"
    results = []
    for round_ in range(rounds):
        session.invoke("plugin:sql|execute", {"db": DB, "query": "DELETE FROM notes", "values": []})
        session.reload(90)
        session.element("//button[normalize-space()='Dodaj nowy']", 90)
        result = run_menu_work(
            session, driver.process.pid, program, "Importuj i scal dane",
            lambda: count_notes(database) == PROJECTS * (DETAILS + 1))
        results.append(result)
        print_work(f"round {round_ + 1}", result)
        time.sleep(3)  # the interface reloads with the merged notes and warms its search up
        after = usage_by_role(driver.process.pid, program)
        print(f"round {round_ + 1}: settled after the merge, anonymous (PSS) MiB: "
              + ", ".join(f"{role} {u.anonymous_kib / 1024:.0f} ({u.pss_kib / 1024:.0f})"
                          for role, u in sorted(after.items())), flush=True)
    print_summary("merge", results, size_mib)

    exports = []
    for round_ in range(rounds):
        written = home.root / f"eksport-{round_ + 1}.kelvo"
        answers.write_text(json.dumps({"save": str(written)}))
        # The file is staged and put in place at its last part: once it is there, it is whole.
        result = run_menu_work(session, driver.process.pid, program, "Eksportuj plik wymiany",
                               written.exists)
        exports.append(result)
        print_work(f"export {round_ + 1}", result)
        # The message box that reports the export is answered at once; the next round starts clean.
        export_mib = written.stat().st_size / 2**20
        written.unlink()
        time.sleep(1)
    print_summary("export", exports, export_mib)
    driver.close()


def run_menu_work(session, root: int, program: int, entry_label: str, done):
    """Clicks the menu's `entry_label`, sampling memory until `done()` and the work's note is gone:
    (seconds to done, peaks by role, anonymous MiB by role before, the frame probe's figures)."""
    before = usage_by_role(root, program)
    sampler = PeakSampler(root, program)
    sampler.start()
    started = time.monotonic()
    session.click(session.element("//button[@aria-label='Menu']", 30))
    entry = session.element(f"//button[normalize-space()='{entry_label}']", 30)
    session.run(FRAME_PROBE, {ELEMENT: entry})
    session.click(entry)
    if not wait_until(done, 600, 0.05):
        raise AssertionError(f"{entry_label}: the work did not finish")
    seconds = time.monotonic() - started
    probe = json.loads(wait_until(lambda: session.run(
        "const kept = localStorage.getItem('kelvoMergeProbe');"
        "return kept !== null && JSON.parse(kept).ended ? kept : null;"), 60, 0.1))
    sampler.stop.set()
    sampler.join()
    peaks = {role: (a / 1024, p / 1024) for role, (a, p) in sampler.peaks.items()}
    base = {role: u.anonymous_kib / 1024 for role, u in before.items()}
    return seconds, peaks, base, probe


def print_work(label: str, result):
    seconds, peaks, base, probe = result
    print(f"{label}: {seconds:.1f} s; peak anonymous (PSS) MiB: "
          + ", ".join(f"{role} {a:.0f} ({p:.0f})" for role, (a, p) in sorted(peaks.items()))
          + "; before: "
          + ", ".join(f"{role} {a:.0f}" for role, a in sorted(base.items()))
          + f"; longest gap between frames {probe['longestFrameGapMs']:.0f} ms, busy note"
          f" {probe['busyAfterMs']:.0f} ms after the click", flush=True)


def print_summary(work: str, results: list, size_mib: float):
    def spread(values):
        return f"{statistics.median(values):.1f} ({min(values):.1f}-{max(values):.1f})"
    totals = [peaks.get("program + web process", (0, 0))[0] for _, peaks, _, _ in results]
    print(f"{work}: file {size_mib:.1f} MiB; {spread([r[0] for r in results])} s; peak anonymous "
          f"of program + web process {spread(totals)} MiB = {spread([t / size_mib for t in totals])}"
          " x the file")
    print(f"{work}: longest gap between frames "
          f"{spread([r[3]['longestFrameGapMs'] for r in results])} ms; busy note "
          f"{spread([r[3]['busyAfterMs'] for r in results])} ms after the click")


main()
