"""Reference values of the Struve, Kelvin and parabolic cylinder functions."""
import mpmath as mp
from special_common import emit, header

header("special_struve.py", "Struve H_v, Kelvin ber/bei/ker/kei (x up to 100), parabolic cylinder D_v (x < 0 too)")


def parity(n):
    return -1 if n % 2 else 1


# Struve: orders of both signs, x across 6, 18 and 30 (the region limits of the
# series and of the integral form), negative x for integer orders.
sv = [0.0, 0.5, 1.0, 1.3, 2.5, -0.3, -1.7, -2.0, 5.5, 10.0, 30.0, -10.2]
sx = [0.5, 1.0, 3.0, 5.9, 6.1, 8.0, 10.0, 15.0, 17.9, 18.1, 20.0, 25.0, 29.9, 30.1, 40.0, 60.0, 100.0, 1000.0]
cases = [(v, x) for v in sv for x in sx]
cases += [(v, x) for v in [0.0, 1.0, 2.0, -2.0, 10.0] for x in [-0.5, -2.0, -20.0, -29.9, -30.1, -40.0, -100.0]]


def struve(v, x):
    if x < 0:
        return -parity(int(v)) * mp.struveh(v, -x)  # H_v(-x) = (-1)^(v+1) H_v(x)
    return mp.struveh(v, x)


emit("kRefStruve", struve, cases)

kx = [0.1, 0.5, 1.0, 1.01, 2.0, 3.0, 5.0, 8.0, 10.0, 12.0, 14.9, 15.1, 18.0, 19.9, 20.1, 25.0, 30.0, 40.0, 50.0,
      70.0, 100.0]
kn = [0, 1, 2, 3, 5, 10, 20, -3]
cases = [(n, x) for n in kn for x in kx] + [(n, -x) for n in [0, 1, 3] for x in [0.5, 10.0, 30.0]]


def kelvin(f, n, x):
    n = int(n)
    s = parity(n) if n < 0 else 1
    n = abs(n)
    if x < 0:
        return s * parity(n) * f(n, -x)
    return s * f(n, x)


emit("kRefBer", lambda n, x: kelvin(mp.ber, n, x), cases, vary=[1])
emit("kRefBei", lambda n, x: kelvin(mp.bei, n, x), cases, vary=[1])
kcases = [c for c in cases if c[1] > 0]
emit("kRefKer", lambda n, x: kelvin(mp.ker, n, x), kcases, vary=[1])
emit("kRefKei", lambda n, x: kelvin(mp.kei, n, x), kcases, vary=[1])

pv = [0.0, 0.5, 1.0, 2.5, 3.0, -0.3, -1.7, -3.0, 5.5, 10.3, -10.5, 30.7]
px = [-30.0, -20.0, -10.0, -5.0, -2.0, -0.5, 0.0, 0.5, 1.0, 2.0, 2.1, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 10.0, 15.0,
      30.0, 50.0]
emit("kRefParabolic", lambda v, x: mp.pcfd(v, x), [(v, x) for v in pv for x in px])
