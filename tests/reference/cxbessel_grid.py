#!/usr/bin/python3
"""Reference values of the complex Bessel, Hankel and Airy functions.

Writes tests/special/ref_cxbessel.inc:
  /usr/bin/python3 tests/reference/cxbessel_grid.py > tests/special/ref_cxbessel.inc

Each row holds the exponentially scaled value (J, Y times e^{-|Im z|}, I times
e^{-|Re z|}, K times e^{z}, H1 times e^{-iz}, H2 times e^{iz}, Ai, Ai' times
e^{zeta}, Bi, Bi' times e^{-|Re zeta|}) as mantissa * 2^e2, computed with
mpmath at 30 significant digits, and the condition number |z f'(z)/f(z)|.
Points lie on the principal branch; an imaginary part of -0 is arg pi and is
written as -0.0. The script cross-checks mpmath against scipy.special (which
is less accurate for large |z| and large orders) and reports disagreements on
standard error.
"""
import math
import multiprocessing
import sys

import mpmath as mp
import numpy as np
import scipy
import scipy.special as sp

mp.mp.dps = 30

FUNCS = ["J", "Y", "I", "K", "H1", "H2", "Ai", "Aip", "Bi", "Bip"]
ORDERS = [0.0, 0.5, 1.0, 2.3, 10.0, 50.0, 100.0, 500.0]
DIRS = [0.0, math.pi / 4, math.pi / 2, 3 * math.pi / 4, "pi+0", "pi-0", -math.pi / 6, -math.pi / 2,
        -2 * math.pi / 3, 2.9]
AIRY_DIRS = [0.0, math.pi / 3, math.pi / 2, 2 * math.pi / 3, 2.5, "pi+0", "pi-0", -math.pi / 3, -2 * math.pi / 3,
             -1.2]


def point(r, d):
    if d == "pi+0":
        return complex(-r, 0.0)
    if d == "pi-0":
        return complex(-r, -0.0)
    if d == 0.0:
        return complex(r, 0.0)
    return complex(r * math.cos(d), r * math.sin(d))


def bessel(f, nu, z):
    if f == "J": return mp.besselj(nu, z)
    if f == "Y": return mp.bessely(nu, z)
    if f == "I": return mp.besseli(nu, z)
    if f == "K": return mp.besselk(nu, z)
    # mpmath's Hankel functions lose digits to cancellation where J and Y are
    # large and H small; the K forms (DLMF 10.27.8) have no cancellation.
    if f == "H1":
        if z.imag < 0 and z.real <= 0:  # H1 is large there: no cancellation
            return mp.hankel1(nu, z)
        return 2 / (mp.pi * 1j) * mp.exp(-1j * nu * mp.pi / 2) * mp.besselk(nu, -1j * z)
    if f == "H2":
        if z.imag >= 0 and z.real < 0:
            return mp.hankel2(nu, z)
        return -2 / (mp.pi * 1j) * mp.exp(1j * nu * mp.pi / 2) * mp.besselk(nu, 1j * z)
    raise ValueError(f)


def derivative(f, nu, z, v):
    # C'_nu = C_{nu-1} - (nu/z) C_nu for J, Y, H; I' = I_{nu-1} - (nu/z) I; K' = -K_{nu-1} - (nu/z) K.
    lower = bessel(f, nu - 1, z)
    if f == "K":
        return -lower - nu / z * v
    return lower - nu / z * v


def scale_exponent(f, z):
    """Complex c with scaled = value * exp(c)."""
    if f in ("J", "Y"): return -abs(z.imag)
    if f == "I": return -abs(z.real)
    if f == "K": return z
    if f == "H1": return -1j * z
    if f == "H2": return 1j * z
    zeta = mp.mpf(2) / 3 * z * mp.sqrt(z)
    if f in ("Ai", "Aip"): return zeta
    return -abs(zeta.real)


def row(args):
    # Evaluated at two working precisions; where they disagree the value is
    # taken at a much higher one.
    a = row_at(args, 30)
    b = row_at(args, 45)
    if a is None or b is None:
        return b
    if a[5] != b[5] or abs(complex(a[3], a[4]) - complex(b[3], b[4])) > 1e-18:
        return row_at(args, 90)
    return b


def row_at(args, dps):
    mp.mp.dps = dps
    f, nu, zd = args
    z = mp.mpc(zd.real, zd.imag if zd.imag != 0 else 0.0)
    if f in ("Ai", "Aip", "Bi", "Bip"):
        fun = mp.airyai if f.startswith("Ai") else mp.airybi
        der = 1 if f.endswith("p") else 0
        v = fun(z, derivative=der)
        if der == 0:
            d = fun(z, derivative=1)
            kappa = abs(z * d / v) if v != 0 else mp.inf
        else:
            kappa = abs(z * z * fun(z) / v) if v != 0 else mp.inf
    else:
        if z == 0:
            return None
        v = bessel(f, nu, z)
        kappa = abs(z * derivative(f, nu, z, v) / v) if v != 0 else mp.inf
    s = v * mp.exp(scale_exponent(f, z))
    if s == 0:
        return None
    e2 = int(mp.floor(mp.log(abs(s), 2)))
    m = s / mp.mpf(2) ** e2
    return (f, nu, zd, float(m.real), float(m.imag), e2, float(min(kappa, mp.mpf(1e300))), complex(v) if abs(v) < 1e300 and abs(v) > 1e-300 else None)


def scipy_value(f, nu, z):
    with np.errstate(all="ignore"):
        table = {"J": sp.jv, "Y": sp.yv, "I": sp.iv, "K": sp.kv, "H1": sp.hankel1, "H2": sp.hankel2}
        if f in table:
            return complex(table[f](nu, z))
        ai, aip, bi, bip = sp.airy(z)
        return complex({"Ai": ai, "Aip": aip, "Bi": bi, "Bip": bip}[f])


def tasks():
    out = []
    for f in FUNCS[:6]:
        for nu in ORDERS:
            radii = [1e-10, 0.01, 1.0, 5.0, 30.0, 1e3, 1e4]
            if nu >= 10:
                radii.append(nu)
            for r in radii:
                for d in DIRS:
                    out.append((f, nu, point(r, d)))
    for f in FUNCS[6:]:
        for r in [0.0, 1e-10, 0.01, 0.5, 1.0, 1.5, 4.0, 10.0, 30.0, 100.0, 300.0, 1000.0]:
            for d in AIRY_DIRS:
                if r == 0.0 and d != 0.0:
                    continue
                out.append((f, 0.0, point(r, d)))
    return out


def main():
    with multiprocessing.Pool(4) as pool:
        rows = pool.map(row, tasks(), chunksize=4)
    print("// Generated by tests/reference/cxbessel_grid.py with mpmath %s (30 digits), scipy %s, numpy %s."
          % (mp.__version__, scipy.__version__, np.__version__))
    print("// {function, order, Re z, Im z, mantissa re, mantissa im, e2, condition}: the scaled value is")
    print("// (re + i im) * 2^e2; function 0 J, 1 Y, 2 I, 3 K, 4 H1, 5 H2, 6 Ai, 7 Ai', 8 Bi, 9 Bi'.")
    n = 0
    for r in rows:
        if r is None:
            continue
        f, nu, z, mre, mim, e2, kappa, v = r
        if v is not None:
            sv = scipy_value(f, nu, z)
            if np.isfinite(sv) and abs(sv - v) > 1e-8 * abs(v):
                print("scipy disagrees: %s nu=%r z=%r mp=%r scipy=%r" % (f, nu, z, v, sv), file=sys.stderr)
        print("{%d, %r, %r, %r, %r, %r, %d, %r}," % (FUNCS.index(f), nu, z.real, z.imag, mre, mim, e2, kappa))
        n += 1
    print("rows: %d" % n, file=sys.stderr)


if __name__ == "__main__":
    main()
