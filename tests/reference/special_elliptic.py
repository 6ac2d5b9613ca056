"""Reference values of K, E, F, E(phi), sn, cn, dn and the amplitude."""
import mpmath as mp
from special_common import emit, grid, header

header("special_elliptic.py", "Elliptic integrals and Jacobi functions, m down to within 2^-52 of 1")

near1 = [1 - 1e-3, 1 - 7e-6, 1 - 6.9e-6, 1 - 1e-6, 1 - 1e-9, 1 - 1e-12, 1 - 1e-15, 1 - 2.0 ** -52]
ms = sorted(set(grid(0, 0.98, 50) + near1 + [1e-20, 1e-10, 0.99, 0.999]))
emit("kRefEllipK", mp.ellipk, [(m,) for m in ms])
emit("kRefEllipE", mp.ellipe, [(m,) for m in ms + [1.0]])

phis = [-10.0, -5.0, -4.71238898038469, -1.5707963267948966, -1.0, -0.1, 1e-8, 0.3, 1.0, 1.5, 1.5707963267948966,
        2.0, 3.0, 4.71238898038469, 6.0, 10.0, 31.4]
pm = [0.0, 1e-10, 0.1, 0.5, 0.9, 0.99, 1 - 1e-6, 1 - 1e-12, 1.0]
emit("kRefEllipF", lambda p, m: mp.ellipf(p, m),
     [(p, m) for p in phis for m in pm if not (m == 1.0 and abs(p) >= 1.5707963267948966)])
emit("kRefEllipEInc", lambda p, m: mp.ellipe(p, m), [(p, m) for p in phis for m in pm])

us = [-40.0, -10.0, -3.0, -1.0, -0.3, 0.1, 0.5, 1.0, 2.0, 3.0, 5.0, 10.0, 15.2, 20.0, 40.0]
jm = [0.0, 1e-10, 1e-5, 0.1, 0.5, 0.9, 0.999, 1 - 1e-6, 1 - 1e-9, 1 - 2e-9, 1 - 1e-12, 1 - 1e-15, 1.0]
cases = [(u, m) for u in us for m in jm]
emit("kRefJacobiSn", lambda u, m: mp.ellipfun("sn", u, m), cases)
emit("kRefJacobiCn", lambda u, m: mp.ellipfun("cn", u, m), cases)
emit("kRefJacobiDn", lambda u, m: mp.ellipfun("dn", u, m), cases)


def amplitude(u, m):
    if m == 1:
        return mp.atan(mp.sinh(u))
    p0 = mp.atan2(mp.ellipfun("sn", u, m), mp.ellipfun("cn", u, m))
    approx = mp.pi * u / (2 * mp.ellipk(m))
    return p0 + 2 * mp.pi * mp.nint((approx - p0) / (2 * mp.pi))


emit("kRefJacobiAm", amplitude, cases)
