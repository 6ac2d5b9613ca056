#!/usr/bin/python3
"""Times scipy's make_smoothing_spline on the data the smoothing-spline
benchmark wrote, and measures its memory.

Usage: interp_scipy.py FILE N LAM REPS, where FILE holds x then y (N float64
each). Prints the best time of the fit plus its evaluation at x in ns, the
peak of Python-traced allocations during one fit (tracemalloc, which sees
numpy's buffers) and the growth of the process's peak resident set, both in
bytes, and the largest difference from the library's values if FILE.fit
exists. Run single-threaded (OPENBLAS_NUM_THREADS=1)."""
import os
import sys
import time
import tracemalloc

import numpy as np
from scipy.interpolate import make_smoothing_spline


def hwm():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    return 0


path, n, lam, reps = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
data = np.fromfile(path, dtype=np.float64)
x, y = data[:n].copy(), data[n:2 * n].copy()
before = hwm()
f = make_smoothing_spline(x, y, lam=lam)(x)
grown = hwm() - before
tracemalloc.start()
make_smoothing_spline(x, y, lam=lam)(x)
traced = tracemalloc.get_traced_memory()[1]
tracemalloc.stop()
best = 1e300
for _ in range(reps):
    t0 = time.perf_counter()
    make_smoothing_spline(x, y, lam=lam)(x)
    best = min(best, time.perf_counter() - t0)
diff = float("nan")
if os.path.exists(path + ".fit"):
    ours = np.fromfile(path + ".fit", dtype=np.float64)
    diff = float(np.max(np.abs(ours - f)) / (np.max(y) - np.min(y)))
print(f"{best * 1e9:.0f} {traced} {grown} {diff:.3e}")
