#!/usr/bin/python3
"""Random sweeps around the regions where the special functions used to lose
digits: 1000 points per region, mpmath at 40 digits.

Prints tests/special/ref_sweeps.inc: one row per point
  {"function", "region", {p0, p1, p2, p3}, reference, scale}
with scale = |f| * max(1, cond) and
cond = sum_i |p_i df/dp_i| / |f| over the real arguments (central
differences at 40 digits; integer orders are not varied). The test holds
|computed - reference| / scale to 1e-13 and reports the largest error over
the points with cond <= 4 separately.
Each region has its own fixed seed, so the table is reproducible; the regions
run in parallel processes.
Regenerate: /usr/bin/python3 tests/reference/special_sweeps.py > tests/special/ref_sweeps.inc
"""
import math
import multiprocessing
import os
import random
import sys

import mpmath as mp

mp.mp.dps = 40
N = int(os.environ.get("SWEEP_N", "1000"))  # points per region
rng = random.Random(0)  # reseeded per region
rows = []


def cond(f, args, vary):
    v = mp.re(f(*[mp.mpf(a) for a in args]))
    if v == 0:
        return v, mp.mpf(1)
    h = mp.mpf("1e-15")
    total = mp.mpf(0)
    for i in vary:
        a = mp.mpf(args[i])
        if a == 0:
            continue
        hi = [mp.mpf(t) for t in args]
        lo = list(hi)
        hi[i] = a * (1 + h)
        lo[i] = a * (1 - h)
        total += abs(mp.re(f(*hi)) - mp.re(f(*lo))) / (2 * h)
    return v, max(mp.mpf(1), total / abs(v))


def add(fn, f, args, vary):
    try:
        v, c = cond(f, args, vary)
    except Exception:  # mpmath gives up (no convergence) or leaves the real line
        return False
    fv = float(v)
    if not math.isfinite(fv) or fv == 0.0 or abs(fv) < 1e-300:
        return False
    s = float(abs(v) * c)
    if not math.isfinite(s):
        return False
    p = [float(a) for a in args] + [0.0] * (4 - len(args))
    rows.append((fn, p, fv, s))
    return True


def sweep(fn, f, draw, vary):
    n = 0
    while n < N:
        if add(fn, f, draw(), vary):
            n += 1


def logu(lo, hi):
    return math.exp(rng.uniform(math.log(lo), math.log(hi)))


def sph_j(n, x):
    return mp.sqrt(mp.pi / (2 * x)) * mp.besselj(n + mp.mpf(1) / 2, x)


def sph_y(n, x):
    return mp.sqrt(mp.pi / (2 * x)) * mp.bessely(n + mp.mpf(1) / 2, x)


def p_gamma(a, x):
    return mp.gammainc(a, 0, x, regularized=True)


def q_gamma(a, x):
    return mp.gammainc(a, x, mp.inf, regularized=True)


def ibeta(a, b, x):
    with mp.workdps(60):
        return mp.betainc(a, b, 0, x, regularized=True)


def y_near_integer():
    # Y_v within 1e-6 of an integer order (the cancelling J_v, J_-v form)
    n = rng.randint(-10, 10)
    d = logu(1e-15, 1e-6) * rng.choice([-1, 1])
    return (n + d, rng.uniform(0.05, 25.0))


def gauss_near_log_case():
    # 2F1 with c - a - b near 0 and x near 2/3
    a = rng.uniform(0.3, 6.0)
    b = rng.uniform(0.3, 3.0)
    c = a + b + logu(1e-10, 1e-2) * rng.choice([-1, 1])
    return (a, b, c, rng.uniform(0.55, 0.8))


def ibeta_near_mean():
    a = logu(2e3, 3e4)
    b = rng.choice([logu(0.3, 10.0), logu(10.0, 3e4)])
    m = a / (a + b)
    s = math.sqrt(a * b / ((a + b) ** 2 * (a + b + 1)))
    return (a, b, min(max(m + rng.uniform(-3, 3) * s, 1e-300), 1 - 1e-16))


def ibeta_small_a_near_mean():
    # a below 10 against a large b, x within 3 standard deviations of the
    # mean a / (a + b) (just above it the fraction used to run in 1 - x)
    a = rng.choice([logu(0.2, 1.0), logu(1.0, 10.0)])
    b = logu(1e3, 1e5)
    m = a / (a + b)
    s = math.sqrt(a * b / ((a + b) ** 2 * (a + b + 1)))
    return (a, b, min(max(m + rng.uniform(-1, 3) * s, m * 1e-3), 1 - 1e-16))


def jacobi(kind, name):
    # cn, dn for m within 1e-9 of 1; the condition counts relative changes
    # of u and of 1 - m, which a double m next to 1 determines exactly
    f = lambda u, q: mp.ellipfun(kind, u, 1 - q)
    n = 0
    while n < N:
        u, m = rng.uniform(-20.0, 20.0), 1 - logu(1e-16, 1e-9)
        v, c = cond(f, (u, 1 - mp.mpf(m)), [0, 1])
        rows.append((name, [u, m, 0.0, 0.0], float(v), float(abs(v) * c)))
        n += 1


def airy(name, f, g):
    # below x = -100 they oscillate: the envelope is the scale
    n = 0
    while n < N:
        x = -logu(100.0, 2000.0)
        xv = mp.mpf(x)
        rows.append((name, [x, 0.0, 0.0, 0.0], float(f(xv)), float(mp.sqrt(f(xv) ** 2 + g(xv) ** 2))))
        n += 1


REGIONS = [
    ("Yr", lambda: sweep("Yr", mp.bessely, y_near_integer, [0, 1])),
    ("Gauss", lambda: sweep("Gauss", mp.hyp2f1, gauss_near_log_case, [0, 1, 2, 3])),
    ("IncGammaP", lambda: sweep("IncGammaP", p_gamma, lambda: (rng.uniform(10.0, 120.0), logu(1e-6, 0.05)), [0, 1])),
    ("GammaC", lambda: sweep("GammaC", q_gamma, lambda: (logu(1e-4, 0.2), rng.uniform(0.3, 2.5)), [0, 1])),
    ("Kummer", lambda: sweep("Kummer", mp.hyp1f1,
                             lambda: (-rng.randint(1, 30), rng.uniform(0.5, 40.0), rng.uniform(5.0, 60.0)), [1, 2])),
    ("Tricomi", lambda: sweep("Tricomi", mp.hyperu,
                              lambda: (-rng.randint(1, 15), rng.uniform(-5.0, 20.0), rng.uniform(5.0, 40.0)), [1, 2])),
    ("Js small", lambda: sweep("Js", sph_j, lambda: (rng.randint(0, 40), logu(1e-300, 1.0)), [1])),
    ("JacobiCn", lambda: jacobi("cn", "JacobiCn")),
    ("JacobiDn", lambda: jacobi("dn", "JacobiDn")),
    ("IncBeta", lambda: sweep("IncBeta", ibeta, ibeta_near_mean, [0, 1, 2])),
    ("Js large", lambda: sweep("Js", sph_j, lambda: (rng.randint(200, 400), rng.uniform(1000.0, 9000.0)), [1])),
    ("Ys large", lambda: sweep("Ys", sph_y, lambda: (rng.randint(200, 400), rng.uniform(1000.0, 9000.0)), [1])),
    ("Ai", lambda: airy("Ai", mp.airyai, mp.airybi)),
    ("Bi", lambda: airy("Bi", mp.airybi, mp.airyai)),
    ("IncBeta small a", lambda: sweep("IncBeta", ibeta, ibeta_small_a_near_mean, [0, 1, 2])),
]


def run(index):
    global rng, rows
    rng = random.Random(20261226 + index)
    rows = []
    REGIONS[index][1]()
    return rows


if __name__ == "__main__":
    only = sys.argv[1:]  # optional region names, for trying one region
    picked = [i for i, r in enumerate(REGIONS) if not only or r[0] in only]
    with multiprocessing.Pool(8) as pool:
        results = pool.map(run, picked)
    print("// Generated by tests/reference/special_sweeps.py (mpmath %s, %d digits); do not edit." % (mp.__version__,
                                                                                                    mp.mp.dps))
    print("// {function, region, {parameters}, reference, scale}: error = |computed - reference| / scale.")
    total = 0
    for i, part in zip(picked, results):
        print("// region: %s" % REGIONS[i][0])
        for fn, p, f, s in part:
            print('{"%s", "%s", {%s}, %r, %r},' % (fn, REGIONS[i][0], ", ".join(repr(float(t)) for t in p), f, s))
        total += len(part)
    sys.stderr.write("%d rows\n" % total)
