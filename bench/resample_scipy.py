#!/usr/bin/python3
"""Times scipy.signal.resample_poly on the cases of bench/resample.cpp:
10^6 samples per channel, 160/147 and 3/2, one and eight channels, with the
filter resample_poly designs by default (passed explicitly, so no design is
timed). Prints ns per output sample, best of five runs in thread CPU time."""
import time

import numpy as np
from scipy import signal

n = 1000000
print("%-8s %4s %6s %10s %14s %12s" % ("L/M", "ch", "taps", "outputs", "ns per call", "ns/output"))
for up, down, ch in ((160, 147, 1), (3, 2, 1), (160, 147, 8), (3, 2, 8)):
    mx = max(up, down)
    h = signal.firwin(2 * 10 * mx + 1, 1.0 / mx, window=("kaiser", 5.0))
    i = np.arange(n * ch, dtype=float)
    x = (np.sin(0.001 * i) + 0.1 * np.cos(0.37 * i)).reshape(ch, n)
    if ch == 1:
        x = x[0]
    best = float("inf")
    for _ in range(5):
        t0 = time.thread_time()
        y = signal.resample_poly(x, up, down, window=h, axis=-1)
        best = min(best, time.thread_time() - t0)
    outs = y.shape[-1]
    print("%3d/%-4d %4d %6d %10d %14.0f %12.2f" % (up, down, ch, len(h), outs, best * 1e9, best * 1e9 / (outs * ch)))
