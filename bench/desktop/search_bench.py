"""Benchmark of the first search in the desktop program (not a test), under an X server: the
bench_search target, or by hand after building the two programs:
  xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/desktop/search_bench.py \\
      <kelvo_paint_probe> <kelvo-automation> [--rounds 5] [--step-limit 120]

10,000 projects of 10 details, every body about 1 KB (seed_databases.py). Each round drives the
program (kelvo-automation through WebKitWebDriver) twice on a fresh copy of the database, once with
an empty cache folder and once with the index file the round before left there, in an order that
shifts from round to round:
- until the list is painted, then 2 s with nothing to do (the page asks for the index meanwhile);
- "first search": the search opened, a two-word query typed; timed from the end of the typing
  pause (the page's 250 ms) until the results are painted;
- "after an edit": the search closed, the first detail of the list opened in the editor, a word
  added to its body and saved, back to the list, the search opened and that word typed; timed the
  same way;
- the reference: a later search in the same run (another two-word query), on an index in use.
Memory: all processes of the program, and the host alone, once idle after the first search; the
index file's size."""

import argparse
import os
import shutil
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "desktop"))
from desktop_support import TempHome  # noqa: E402
from figures import spread, table  # noqa: E402
from large_data_bench import session_pid, total, _end  # noqa: E402
from page_steps import StepFailed, StepTimeout, timed_step  # noqa: E402
from process_memory import usage_by_role, wait_until_idle  # noqa: E402
from seed_databases import empty_database, filled_copy, restore  # noqa: E402
from timed_starts import IDLE_LIMIT  # noqa: E402
from webdriver_client import WebKitDriver  # noqa: E402
from x_screen import Screen  # noqa: E402

TYPING_PAUSE_MS = 250
QUERY = "notatka kroków"
LATER_QUERY = "terminy osoby"
EDITED_WORD = "kolibrowaty"
BODY_BYTES = 1000

# Types `query` into the search (opening it first), and answers the milliseconds from the end of
# the typing pause until the results holding `expected` (or any, when null) are painted.
SEARCH_SCRIPT = (Path(__file__).with_name("after_next_paint.js").read_text() + r"""
const [query, expected, pauseMs, limitMs] = arguments;
const fieldNow = () => document.querySelector('.search-input');
const setValue = (element, value) => {
  const prototype = Object.getPrototypeOf(element);
  Object.getOwnPropertyDescriptor(prototype, 'value').set.call(element, value);
  element.dispatchEvent(new Event('input', { bubbles: true }));
};
const found = () => Array.from(document.querySelectorAll('.search-result:not(.is-loading)'))
  .some((row) => expected === null || row.textContent.includes(expected));
let settled = false;
const finish = (answer) => { if (!settled) { settled = true; watcher.disconnect(); done(answer); } };
setTimeout(() => finish({ timeout: true }), limitMs);
let typedAt = null;
const watcher = new MutationObserver(() => {
  if (typedAt === null || !found()) return;
  watcher.disconnect();
  afterNextPaint(() => finish({ ms: performance.now() - typedAt - pauseMs }));
});
const type = () => {
  const field = fieldNow();
  if (field === null) { setTimeout(type, 10); return; }
  setValue(field, '');
  watcher.observe(document, { childList: true, subtree: true, characterData: true });
  setValue(field, query);
  typedAt = performance.now();
};
if (fieldNow() === null) {
  document.querySelector('.header-search-button').click();
}
type();
""")

# Closes the search.
CLOSE_SEARCH_SCRIPT = r"""
document.querySelector('.search-bar .cancel-button').click();
const later = () => document.querySelector('.search-input') === null ? done({ ok: true })
                                                                      : setTimeout(later, 20);
later();
"""

# In the editor the list opened: adds `word` to the body and goes back, which saves it first.
EDIT_SCRIPT = r"""
const [word, limitMs] = arguments;
setTimeout(() => done({ timeout: true }), limitMs);
const later = (check, then) => {
  const value = check();
  if (value) then(value); else setTimeout(() => later(check, then), 20);
};
later(() => document.querySelector('.editor-body'), (body) => {
  const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
  setter.call(body, body.value + ' ' + word);
  body.dispatchEvent(new Event('input', { bubbles: true }));
  Array.from(document.querySelectorAll('button')).find((b) => b.textContent.trim() === 'Powrót')
    .click();
  later(() => document.querySelector('.project-row'), () => done({ ok: true }));
});
"""


def run_script(session, script: str, *arguments, limit: float):
    answer = session.run_async(script, *arguments, int(limit * 1000),
                               timeout_ms=int(limit * 1000) + 30_000)
    if answer.get("timeout"):
        raise StepTimeout(f"over {limit:.0f} s")
    if "error" in answer:
        raise StepFailed(answer["error"])
    return answer


class Case:
    def __init__(self, label: str, template: Path, keep_cache: bool):
        self.label = label
        self.template = template
        self.keep_cache = keep_cache
        self.home = TempHome()
        self.first = []
        self.later = []
        self.after_edit = []
        self.anonymous = []
        self.pss = []
        self.host_anonymous = []
        self.host_pss = []
        self.index_mib = []
        self.stopped = []

    def prepare(self):
        restore(self.template, self.home.data_dir)
        if not self.keep_cache:
            shutil.rmtree(self.home.root / "cache" / "com.kelvo.notes", ignore_errors=True)


def drive(case: Case, automation: str, limit: float):
    case.prepare()
    driver = WebKitDriver(case.home.env())
    program = None
    try:
        session = driver.new_session(automation)
        program = session_pid(driver, automation)
        timed_step(session, "list", limit)
        time.sleep(2.0)
        case.first.append(run_script(session, SEARCH_SCRIPT, QUERY, None, TYPING_PAUSE_MS,
                                     limit=limit)["ms"])
        wait_until_idle(driver.process.pid, IDLE_LIMIT)
        by_role = usage_by_role(driver.process.pid, program)
        usage = total(by_role)
        case.anonymous.append(usage.anonymous_kib / 1024)
        case.pss.append(usage.pss_kib / 1024)
        case.host_anonymous.append(by_role["program"].anonymous_kib / 1024)
        case.host_pss.append(by_role["program"].pss_kib / 1024)
        index = list((case.home.root / "cache" / "com.kelvo.notes" / "search").glob("*.index"))
        case.index_mib.append(sum(f.stat().st_size for f in index) / 1048576)
        # The detail is opened from the list: the list of results stays as it was.
        run_script(session, CLOSE_SEARCH_SCRIPT, limit=limit)
        timed_step(session, "expand", limit)
        timed_step(session, "open", limit)
        run_script(session, EDIT_SCRIPT, EDITED_WORD, limit=limit)
        case.after_edit.append(run_script(session, SEARCH_SCRIPT, EDITED_WORD, EDITED_WORD,
                                          TYPING_PAUSE_MS, limit=limit)["ms"])
        case.later.append(run_script(session, SEARCH_SCRIPT, LATER_QUERY, None, TYPING_PAUSE_MS,
                                     limit=limit)["ms"])
        session.delete()
    except (StepTimeout, StepFailed) as reason:
        case.stopped.append(str(reason))
    finally:
        if program is not None:
            _end(program)
        driver.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("probe")
    parser.add_argument("automation")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--step-limit", type=float, default=120, help="seconds")
    arguments = parser.parse_args()
    probe, automation = (os.path.abspath(path) for path in (arguments.probe, arguments.automation))
    folder = Path(tempfile.mkdtemp(prefix="kelvo-search-"))
    cases = []
    try:
        with Screen() as screen:
            empty = folder / "empty.db"
            empty_database(probe, empty, screen, arguments.step_limit)
            template = folder / "10000.db"
            filled_copy(empty, template, 10_000, BODY_BYTES)
            cases = [Case("no index file", template, keep_cache=False),
                     Case("index file of the run before", template, keep_cache=True)]
            for index in range(arguments.rounds):
                shift = index % len(cases)
                for case in cases[shift:] + cases[:shift]:
                    drive(case, automation, arguments.step_limit)
                print(f"round {index + 1} of {arguments.rounds} done", file=sys.stderr)
        rows = [
            ["first search, 2 s after the list was painted, ms",
             *(spread(case.first) for case in cases)],
            ["reference: a later search, ms", *(spread(case.later) for case in cases)],
            ["next search after an edit, ms", *(spread(case.after_edit) for case in cases)],
            ["memory once idle, anonymous, MiB", *(spread(case.anonymous, 1) for case in cases)],
            ["memory once idle, PSS, MiB", *(spread(case.pss, 1) for case in cases)],
            ["  of it the host (kelvo-automation), anonymous, MiB",
             *(spread(case.host_anonymous, 1) for case in cases)],
            ["  of it the host, PSS, MiB", *(spread(case.host_pss, 1) for case in cases)],
            ["index file, MiB", *(spread(case.index_mib, 1) for case in cases)],
        ]
        print(f"{arguments.rounds} rounds of 10,000 × 10 with bodies of {BODY_BYTES} bytes; median "
              "(min–max); searches timed in the page from the end of the typing pause until the "
              "results are painted")
        print(table(["", *(case.label for case in cases)], rows))
        for case in cases:
            for reason in case.stopped:
                print(f"{case.label}: a driven session ended early: {reason}")
    finally:
        for case in cases:
            case.home.remove()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
