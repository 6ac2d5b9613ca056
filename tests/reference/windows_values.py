"""Reference windows for tests/windows/reference_test.cpp.

Periodic windows against scipy.signal.windows with sym=False, symmetric ones
with sym=True; the kinds SciPy lacks or defines otherwise from their closed
forms in mpmath (Parzen and Welch with half-width n/2, Kaiser with
mpmath's I0, the Dolph-Chebyshev window from mpmath values of the Chebyshev
polynomial, the force and exponential windows, and the one-point periodic
triangle and Kaiser windows, which SciPy returns as 1 by its length guard
and the periodic definition makes 0 and 1/I0(beta)). Prints a C++ table on
standard output.
Run: /usr/bin/python3 tests/reference/windows_values.py > tests/windows/ref_windows.inc
"""
import sys

import mpmath as mp
import numpy as np
import scipy
from scipy.signal import windows as W

from windows_common import COS, chebwin

mp.mp.dps = 40

NAMED = {1: W.hann, 2: W.hamming, 5: W.blackman, 7: W.blackmanharris, 11: W.nuttall}
SIZES = [1, 2, 3, 4, 7, 8, 64, 1000, 1001, 100000]


def sample(n):
    if n <= 8:
        return list(range(n))
    s = set(range(0, n, max(1, n // 20))) | {1, 2, n // 2 - 1, n // 2, n // 2 + 1, n - 2, n - 1}
    return sorted(i for i in s if 0 <= i < n)


def closed_points(n, idx, value):
    return [float(value(k)) for k in idx]


def mirrored(n, value):
    """Window symmetric about n/2 with w[0] = 0 (kinds 31 to 34)."""
    def at(k):
        if n == 1:
            return mp.mpf(1)
        if k == 0:
            return mp.mpf(0)
        return value(min(k, n - k))
    return at


def parzen(n):
    q = mp.mpf(n) / 2

    def v(k):
        d = abs(k - q)
        if d <= q / 2:
            return 1 - 6 * (d / q) ** 2 + 6 * (d / q) ** 3
        return 2 * (1 - d / q) ** 3
    return mirrored(n, v)


def welch(n):
    q = mp.mpf(n) / 2
    return mirrored(n, lambda k: 1 - ((k - q) / q) ** 2)


def periodic_of(sym_at, n):
    """The symmetric-form rule: periodic window of n-1 points plus a copy of
    its first sample."""
    return lambda k: sym_at(0 if k == n - 1 else k)


def kaiser(n, beta):
    b = mp.mpf(beta)
    g = mp.besseli(0, b)

    def at(k):
        if 2 * k == n:
            return mp.mpf(1)
        t = 1 - mp.mpf(2 * k) / n
        return mp.besseli(0, b * mp.sqrt(1 - t * t)) / g
    return at


cases = []   # (kind, sym, n, p, [(index, value)])


def add(kind, sym, n, p, idx, values):
    cases.append((kind, sym, n, p, list(zip(idx, values))))


def scipy_case(kind, sym, n, p, full):
    idx = sample(n)
    add(kind, sym, n, p, idx, [float(full[k]) for k in idx])


for n in SIZES:
    for sym in (0, 1):
        s = bool(sym)
        idx = sample(n)
        add(0, sym, n, float('nan'), idx, [1.0] * len(idx))
        for kind, a in COS.items():
            w = W.general_cosine(n, a, sym=s)
            if kind in NAMED:
                assert np.max(np.abs(w - NAMED[kind](n, sym=s))) < 1e-15
            scipy_case(kind, sym, n, float('nan'), w)
        if sym == 0 and n == 1:
            add(30, 0, 1, float('nan'), [0], [0.0])
        else:
            scipy_case(30, sym, n, float('nan'), W.bartlett(n, sym=s))
        scipy_case(31, sym, n, float('nan'), W.barthann(n, sym=s))
        scipy_case(32, sym, n, float('nan'), W.bohman(n, sym=s))
        for kind, make in ((33, parzen), (34, welch)):
            if sym:
                at = periodic_of(make(n - 1), n) if n > 1 else (lambda k: 1)
                if n == 2:
                    at = lambda k: 0
            else:
                at = make(n)
            add(kind, sym, n, float('nan'), idx, closed_points(n, idx, at))
        for beta in (0.0, 5.0, 20.0, 30.0, 60.0, 200.0) + ((700.0,) if n in (8, 1001) else ()):
            if sym:
                at = periodic_of(kaiser(n - 1, beta), n) if n > 1 else (lambda k: 1)
            else:
                at = kaiser(n, beta)
            add(60, sym, n, beta, idx, closed_points(n, idx, at))
        for atten in (50.0, 100.0, 300.0):
            m = n if sym else n + 1
            if n == 1:
                add(61, sym, n, atten, [0], [1.0])
                continue
            add(61, sym, n, atten, idx, chebwin(m, atten, idx))
            if m <= 64:   # SciPy agrees where its own rounding is small
                assert np.max(np.abs(np.array(chebwin(m, atten, list(range(m)))) - W.chebwin(m, atten))) < 2e-14
        for sigma in (0.2, 0.45):
            std = sigma * (n if s else n + 1)
            scipy_case(62, sym, n, sigma, W.gaussian(n, std, sym=s))
    # kinds with the plain periodic window only
    idx = sample(n)
    for r in (0.2, 0.5, 1.0):
        m = int((r * 0.5) * n)
        if r >= 1:
            w = W.hann(n, sym=False)
        elif m <= 0 or n == 1:
            w = np.ones(n)
        else:
            w = W.tukey(n, 2.0 * m / (n - 1), sym=True)
        scipy_case(12, 0, n, r, w)
    if n >= 2:
        for duty in (0.0, 37.5, 50.0, 150.0):
            m = int(n * (duty * 0.01))
            add(64, 0, n, duty, idx, [1.0 if k < m else 0.0 for k in idx])
        for fin in (0.1, 1.0, 3.0):
            add(65, 0, n, fin, idx, [float(mp.mpf(fin) ** (mp.mpf(k) / (n - 1))) for k in idx])

out = sys.stdout
out.write("// Generated by tests/reference/windows_values.py (numpy %s, scipy %s, mpmath %s, %d digits).\n"
          % (np.__version__, scipy.__version__, mp.__version__, mp.mp.dps))
out.write("// Cases {kind, symmetric, n, parameter (dB for kind 61), first point, point count};\n")
out.write("// points {index, value}.\n")
out.write("struct RefWindowCase { int kind; int symmetric; int n; double p; int first; int count; };\n")
out.write("struct RefWindowPoint { int index; double value; };\n")
pts = []
out.write("static const RefWindowCase kRefWindowCases[] = {\n")
for kind, sym, n, p, pv in cases:
    ps = "NAN" if p != p else repr(float(p))
    out.write("    {%d, %d, %d, %s, %d, %d},\n" % (kind, sym, n, ps, len(pts), len(pv)))
    pts.extend(pv)
out.write("};\n")
out.write("static const RefWindowPoint kRefWindowPoints[] = {\n")
for i, v in pts:
    out.write("    {%d, %s},\n" % (i, repr(float(v))))
out.write("};\n")
