#!/usr/bin/python3
"""Times scipy.signal sosfilt / lfilter and the IIR designs on the data of
bench/iir.cpp (Debian's /usr/bin/python3). One call over 10^6 samples, so
the time is that of scipy's compiled loop; best of seven. Prints
"name value" lines for bench_iir:
    /usr/bin/python3 bench/iir_scipy.py > /tmp/iir_scipy.txt
    build/dev/bench/bench_iir /tmp/iir_scipy.txt
"""
import time
import numpy as np
from scipy import signal

N = 1000000


def best(f, reps=7):
    t = []
    for _ in range(reps):
        t0 = time.perf_counter()
        f()
        t.append(time.perf_counter() - t0)
    return min(t)


rng = np.random.default_rng(2828)
x = rng.random(N) - 0.5
xc = x + 1j * x[::-1]
sos = signal.butter(8, 100, fs=1000, output="sos")
b, a = signal.sos2tf(sos)
print("sosfilt_real_order8", best(lambda: signal.sosfilt(sos, x)) * 1e9 / N)
print("sosfilt_complex_order8", best(lambda: signal.sosfilt(sos, xc)) * 1e9 / N)
print("lfilter_real_order8", best(lambda: signal.lfilter(b, a, x)) * 1e9 / N)
designs = {
    "butter": lambda wn, bt: signal.butter(8, wn, bt, fs=1000, output="sos"),
    "cheby1": lambda wn, bt: signal.cheby1(8, 1, wn, bt, fs=1000, output="sos"),
    "cheby2": lambda wn, bt: signal.cheby2(8, 40, wn, bt, fs=1000, output="sos"),
    "ellip": lambda wn, bt: signal.ellip(8, 1, 40, wn, bt, fs=1000, output="sos"),
    "bessel": lambda wn, bt: signal.bessel(8, wn, bt, norm="mag", fs=1000, output="sos"),
}
for bt, wn in (("lowpass", 100), ("bandpass", [100, 250])):
    for name, f in designs.items():
        print("%s_%s8" % (name, bt), best(lambda: f(wn, bt), 50) * 1e9)
