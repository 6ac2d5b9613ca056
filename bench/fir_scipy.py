#!/usr/bin/python3
"""Times scipy.signal.remez on the designs of bench/fir_design.cpp."""
import time
from scipy import signal

for n, e in ((101, [0, 0.1, 0.13, 0.5]), (1001, [0, 0.1, 0.104, 0.5])):
    times = []
    for _ in range(5):
        t0 = time.perf_counter()
        signal.remez(n, e, [1, 0], fs=1.0, maxiter=25, grid_density=16)
        times.append(time.perf_counter() - t0)
    print(n, round(min(times) * 1e9))
