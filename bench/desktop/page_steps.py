"""What the large-data benchmark does in the page, each step timed inside the page itself.

A step acts as the user would (a click, a double press) and waits until the view shows its result
in the DOM, then until the web engine's next rendering update, which lays it out and paints it, is
over (`afterNextPaint` of after_next_paint.js, by which the start-up figures are taken too). So a
step's time is "until the web engine has painted it"; the few milliseconds the window then needs to
show that picture are not in it (the start-up figures include them).
The elements are found by the roles and accessible names the interface keeps: the region
"Projekty", `project-row`, `status-button`, "Rozwiń projekt", `detail-row`, `editor-title`,
"Powrót"."""

from pathlib import Path
from typing import Optional

from webdriver_client import Session, WebDriverError

# Runs one step; answers {"ms": …}, {"skipped": true}, {"timeout": true} or {"error": …}.
STEP_SCRIPT = (Path(__file__).with_name("after_next_paint.js").read_text() + r"""
const [step, limitMs] = arguments;
const region = () => document.querySelector('[aria-label="Projekty"]');
const firstRow = () => region()?.querySelector('.project-row') ?? null;
const statusOf = (row) => row?.querySelector('.status-button')?.classList.contains('is-completed');
const buttonNamed = (name) =>
  Array.from(document.querySelectorAll('button')).find((b) => b.textContent.trim() === name);
const steps = {
  list: () => ({ act: () => {}, shown: () => firstRow() !== null }),
  status: () => {
    const before = statusOf(firstRow());
    return {
      act: () => firstRow().querySelector('.status-button').click(),
      shown: () => firstRow() !== null && statusOf(firstRow()) !== before,
    };
  },
  expand: () => ({
    act: () => {
      if (firstRow().querySelector('[aria-expanded="true"]') !== null) finish({ skipped: true });
      else firstRow().querySelector('[aria-label="Rozwiń projekt"]').click();
    },
    shown: () => region()?.querySelector('.detail-row') != null,
  }),
  open: () => ({
    act: () => region().querySelector('.detail-row')
      .dispatchEvent(new MouseEvent('dblclick', { bubbles: true, cancelable: true })),
    shown: () => document.querySelector('.editor-title') !== null,
  }),
  back: () => ({ act: () => buttonNamed('Powrót').click(), shown: () => firstRow() !== null }),
};
const { act, shown } = steps[step]();
let settled = false;
const finish = (answer) => {
  if (settled) return;
  settled = true;
  watcher.disconnect();
  done(answer);
};
const began = performance.now();
const painted = () => afterNextPaint(() => finish({ ms: performance.now() - began }));
const watcher = new MutationObserver(() => {
  if (!shown()) return;
  watcher.disconnect();
  painted();
});
watcher.observe(document, { childList: true, subtree: true, attributes: true,
                            attributeFilter: ['class'] });
setTimeout(() => finish({ timeout: true }), limitMs);
try {
  if (step === 'list' && shown()) painted(); else act();
} catch (failure) {
  finish({ error: String(failure) });
}
""")


class StepTimeout(Exception):
    """The step did not show its result within its limit; the session is in an unknown state."""


class StepFailed(Exception):
    """The page did not have what the step acts on."""


def timed_step(session: Session, step: str, limit: float) -> Optional[float]:
    """Milliseconds the step took until painted, or None when there was nothing to do (the
    project was already expanded)."""
    try:
        answer = session.run_async(STEP_SCRIPT, step, int(limit * 1000),
                                   timeout_ms=int(limit * 1000) + 30_000)
    except WebDriverError as failure:
        raise StepTimeout(f"{step}: {failure}") from None
    if answer.get("timeout"):
        raise StepTimeout(f"{step}: over {limit:.0f} s")
    if "error" in answer:
        raise StepFailed(f"{step}: {answer['error']}")
    return answer.get("ms")
