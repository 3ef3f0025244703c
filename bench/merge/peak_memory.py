"""Peak memory of a few processes while a benchmark step runs: samples /proc/<pid>/smaps_rollup of
each pid given every 10 ms until its standard input closes, then prints one JSON object with, per
pid, the peak of its anonymous memory (what the process filled itself, the figure to compare) and
its PSS at that moment (shared pages split with other processes, so it moves with the machine), in
KiB. Usage: python3 peak_memory.py PID..."""

import json
import sys
import threading
import time
from pathlib import Path


def usage(pid):
    fields = {}
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        name, _, rest = line.partition(":")
        if rest.strip().endswith("kB"):
            fields[name] = int(rest.split()[0])
    return fields.get("Anonymous", 0), fields.get("Pss", 0)


def main():
    pids = [int(pid) for pid in sys.argv[1:]]
    peaks = {pid: (0, 0) for pid in pids}
    done = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
    while not done.is_set():
        for pid in pids:
            try:
                sample = usage(pid)
            except OSError:
                continue
            if sample[0] > peaks[pid][0]:
                peaks[pid] = sample
        time.sleep(0.01)
    print(json.dumps({str(pid): {"anonymous_kib": a, "pss_kib": p} for pid, (a, p) in peaks.items()}))


main()
