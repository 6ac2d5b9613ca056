#!/usr/bin/python3
"""Random sweeps around the regions where the special functions used to lose
digits: 1000 points per region, mpmath at 40 digits.

Prints tests/special/ref_sweeps.inc: one row per point
  {"function", {p0, p1, p2, p3}, reference, scale}
in the format of ref_special.inc, with scale = |f| * max(1, cond) and
cond = sum_i |p_i df/dp_i| / |f| over the real arguments (central
differences at 40 digits; integer orders are not varied). The test holds
|computed - reference| / scale to 1e-13 and reports the largest error over
the points with cond <= 4 separately.
The seed is fixed, so the table is reproducible.
Regenerate: /usr/bin/python3 tests/reference/special_sweeps.py > tests/special/ref_sweeps.inc
"""
import math
import random
import sys

import mpmath as mp

mp.mp.dps = 40
rng = random.Random(20261226)
N = 1000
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
    except (ValueError, ZeroDivisionError, mp.libmp.NoConvergence):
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


# Y_v within 1e-6 of an integer order (the cancelling J_v, J_-v form)
def y_near_integer():
    n = rng.randint(-10, 10)
    d = logu(1e-15, 1e-6) * rng.choice([-1, 1])
    return (n + d, rng.uniform(0.05, 25.0))


sweep("Yr", mp.bessely, y_near_integer, [0, 1])


# 2F1 with c - a - b near 0 and x near 2/3
def gauss_near_log_case():
    a = rng.uniform(0.3, 6.0)
    b = rng.uniform(0.3, 3.0)
    c = a + b + logu(1e-10, 1e-2) * rng.choice([-1, 1])
    return (a, b, c, rng.uniform(0.55, 0.8))


sweep("Gauss", mp.hyp2f1, gauss_near_log_case, [0, 1, 2, 3])


# P(a, x) for large a and tiny x, Q(a, x) for small a
def p_gamma(a, x):
    return mp.gammainc(a, 0, x, regularized=True)


def q_gamma(a, x):
    return mp.gammainc(a, x, mp.inf, regularized=True)


sweep("IncGammaP", p_gamma, lambda: (rng.uniform(10.0, 120.0), logu(1e-6, 0.05)), [0, 1])
sweep("GammaC", q_gamma, lambda: (logu(1e-4, 0.2), rng.uniform(0.3, 2.5)), [0, 1])

# M(-n, b, x) and U(-n, b, x): terminating series with large x
sweep("Kummer", mp.hyp1f1, lambda: (-rng.randint(1, 30), rng.uniform(0.5, 40.0), rng.uniform(5.0, 60.0)), [1, 2])
sweep("Tricomi", mp.hyperu, lambda: (-rng.randint(1, 15), rng.uniform(-5.0, 20.0), rng.uniform(5.0, 40.0)), [1, 2])


# spherical j_n of small arguments, down to where j_n underflows
def sph_j(n, x):
    return mp.sqrt(mp.pi / (2 * x)) * mp.besselj(n + mp.mpf(1) / 2, x)


def sph_y(n, x):
    return mp.sqrt(mp.pi / (2 * x)) * mp.bessely(n + mp.mpf(1) / 2, x)


sweep("Js", sph_j, lambda: (rng.randint(0, 40), logu(1e-300, 1.0)), [1])


# Jacobi cn and dn for m within 1e-9 of 1
def jac(kind):
    return lambda u, m: mp.ellipfun(kind, u, m)


def near_one():
    return (rng.uniform(-20.0, 20.0), 1 - logu(1e-16, 1e-9))


# m is varied through 1 - m, which the caller has exactly: the condition
# counts a relative change of u and of 1 - m
def jac_1m(kind):
    return lambda u, q: mp.ellipfun(kind, u, 1 - q)


for kind, name in (("cn", "JacobiCn"), ("dn", "JacobiDn")):
    n = 0
    while n < N:
        u, m = near_one()
        q = 1 - mp.mpf(m)  # exact: m is a double near 1
        try:
            v, c = cond(jac_1m(kind), (u, q), [0, 1])
        except (ValueError, ZeroDivisionError):
            continue
        rows.append((name, [u, m, 0.0, 0.0], float(v), float(abs(v) * c)))
        n += 1


# I_x(a, b) near the mean for a around 1e4
def ibeta(a, b, x):
    with mp.workdps(60):
        return mp.betainc(a, b, 0, x, regularized=True)


def ibeta_near_mean():
    a = logu(2e3, 3e4)
    b = rng.choice([logu(0.3, 10.0), logu(10.0, 3e4)])
    m = a / (a + b)
    s = math.sqrt(a * b / ((a + b) ** 2 * (a + b + 1)))
    return (a, b, min(max(m + rng.uniform(-3, 3) * s, 1e-300), 1 - 1e-16))


sweep("IncBeta", ibeta, ibeta_near_mean, [0, 1, 2])

# j_n, y_n of orders 200-400 at x in the thousands
sweep("Js", sph_j, lambda: (rng.randint(200, 400), rng.uniform(1000.0, 9000.0)), [1])
sweep("Ys", sph_y, lambda: (rng.randint(200, 400), rng.uniform(1000.0, 9000.0)), [1])


# Ai and Bi below x = -100 (the envelope is the scale: they oscillate)
def airy_rows(name, f, g):
    n = 0
    while n < N:
        x = -logu(100.0, 2000.0)
        xv = mp.mpf(x)
        v = f(xv)
        env = mp.sqrt(f(xv) ** 2 + g(xv) ** 2)
        rows.append((name, [x, 0.0, 0.0, 0.0], float(v), float(env)))
        n += 1


airy_rows("Ai", mp.airyai, mp.airybi)
airy_rows("Bi", mp.airybi, mp.airyai)


# Integer orders above the recurrence threshold: J_n, Y_n, K_n
def big_order():
    n = int(logu(2e3, 2e5))
    return (n, n * rng.uniform(0.3, 2.0))


def env_rows(name, f, g, count):
    k = 0
    while k < count:
        n, x = big_order()
        v = f(n, x)
        if abs(v) < 1e-300 or abs(v) > 1e300:
            continue
        ve = mp.sqrt(f(n, x) ** 2 + g(n, x) ** 2) if x > n + 2 * n ** (1.0 / 3) else 0
        _, c = cond(f, (n, x), [1])
        rows.append((name, [float(n), x, 0.0, 0.0], float(v), float(max(abs(v) * c, ve))))
        k += 1


env_rows("Jn", mp.besselj, mp.bessely, N)
env_rows("Yn", mp.bessely, mp.besselj, N)
k = 0
while k < N:
    n, x = big_order()
    if not add("Kn", mp.besselk, (n, x), [1]):
        continue
    k += 1

print("// Generated by tests/reference/special_sweeps.py (mpmath %s, %d digits); do not edit." % (mp.__version__,
                                                                                                mp.mp.dps))
print("// {function, {parameters}, reference, scale}: error = |computed - reference| / scale.")
for fn, p, f, s in rows:
    print('{"%s", {%s}, %r, %r},' % (fn, ", ".join(repr(float(t)) for t in p), f, s))
sys.stderr.write("%d rows\n" % len(rows))
