#!/usr/bin/python3
"""Times scipy on the signals of bench/timedomain.cpp (10^6 samples): the
running median by scipy.signal.medfilt and scipy.ndimage.median_filter
(mode 'constant', zero padding like the library) for windows 3, 101 and
1001, and scipy.signal.find_peaks on the peaky signal. The Python call
overhead is a few microseconds, negligible against the C work timed."""
import time
import numpy as np
from scipy import signal, ndimage

N = 1000000


def best(f, reps):
    t = []
    for _ in range(reps):
        t0 = time.perf_counter()
        f()
        t.append(time.perf_counter() - t0)
    return min(t) * 1e9


x = np.random.default_rng(5).standard_normal(N)
print("%-40s %14s %10s" % ("operation (10^6 samples)", "ns/call", "ns/sample"))
for w in (3, 101, 1001):
    reps = 3 if w < 1001 else 1
    ns = best(lambda: signal.medfilt(x, w), reps)
    print("medfilt, window %-24d %14.0f %10.2f" % (w, ns, ns / N))
    ns = best(lambda: ndimage.median_filter(x, size=w, mode='constant'), reps)
    print("ndimage.median_filter, window %-11d %14.0f %10.2f" % (w, ns, ns / N))
i = np.arange(N)
p = np.sin(i * 0.01) + 0.3 * np.sin(i * 0.137) + np.random.default_rng(6).normal(0, 0.05, N)
ns = best(lambda: signal.find_peaks(p, height=0.0), 5)
print("find_peaks (height 0) %-18s %14.0f %10.2f  (%d peaks)" % ("", ns, ns / N, len(signal.find_peaks(p, height=0.0)[0])))
