#!/usr/bin/python3
"""Times scipy.signal.upfirdn on the data and taps of bench/multirate.cpp:
decimation by 8 and interpolation by 8 of 10^6 samples, 127 taps; prints ns
per output sample."""
import time
import numpy as np
from scipy import signal

n, ntaps, factor = 1000000, 127, 8
i = np.arange(n)
x = np.sin(0.001 * i) + 0.5 * np.cos(0.37 * i)
h = signal.firwin(ntaps, 1.0 / factor, window="boxcar", scale=False)
for name, up, down in (("decimate by 8", 1, factor), ("interpolate 8", factor, 1)):
    times = []
    for _ in range(5):
        t0 = time.perf_counter()
        y = signal.upfirdn(h, x, up, down)
        times.append(time.perf_counter() - t0)
    print("%-14s %10d %14.3f" % (name, len(y), min(times) * 1e9 / len(y)))
