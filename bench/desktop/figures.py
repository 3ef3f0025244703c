"""How the desktop benchmarks print their figures: a median with the min and max of the runs, runs
that hit the time limit counted apart, and ratios of medians."""

import statistics
from typing import Optional

TIMEOUT = None  # a run that did not finish within the limit


def finished(values: list) -> list:
    return [value for value in values if value is not TIMEOUT]


def milliseconds(seconds: list) -> list:
    return [TIMEOUT if value is TIMEOUT else value * 1000 for value in seconds]


def median(values: list) -> Optional[float]:
    done = finished(values)
    return statistics.median(done) if done else None


def number(value: Optional[float], digits: int = 1) -> str:
    return "–" if value is None else f"{value:.{digits}f}"


def fastest(values: list) -> Optional[float]:
    """The best run: on a busy machine the one least slowed by others."""
    done = finished(values)
    return min(done) if done else None


def spread(values: list, digits: int = 0, unit: str = "") -> str:
    """"612 ms (590–650)" from the runs' values (or "612 (590–650)" without a unit); timeouts are
    counted, "timeout" if all were."""
    done = finished(values)
    timeouts = len(values) - len(done)
    if not done:
        return "timeout" if values else "–"
    text = (f"{statistics.median(done):.{digits}f}{' ' + unit if unit else ''}"
            f" ({min(done):.{digits}f}–{max(done):.{digits}f})")
    return text + (f" +{timeouts} timeout" if timeouts else "")


def ratio_value(value: Optional[float], base: Optional[float]) -> Optional[float]:
    return None if value is None or not base else value / base


def ratio(value: Optional[float], base: Optional[float]) -> str:
    quotient = ratio_value(value, base)
    return "–" if quotient is None else f"{quotient:.2f}×"


def table(header: list, rows: list) -> str:
    """Plain text columns: the first left-aligned, the others right-aligned."""
    widths = [max(len(str(row[column])) for row in [header, *rows]) for column in range(len(header))]
    lines = []
    for row in [header, *rows]:
        cells = [str(row[0]).ljust(widths[0])]
        cells += [str(cell).rjust(width) for cell, width in zip(row[1:], widths[1:])]
        lines.append("  ".join(cells).rstrip())
    return "\n".join(lines)
