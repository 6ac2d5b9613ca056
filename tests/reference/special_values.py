#!/usr/bin/python3
"""Reference values of the gamma, Bessel, Airy and hypergeometric functions.

Prints tests/special/ref_special.inc: one row per case
  {"function", {p0, p1, p2, p3}, reference, scale}
where the test measures |computed - reference| / scale. scale is |reference|,
raised to the local envelope for oscillating functions (sqrt(J^2 + Y^2),
sqrt(Ai^2 + Bi^2)) past the first zero of J_|v| or Ai (before it the functions
are monotone and the envelope would hide any error: there the scale is the
condition |x f'(x)| + |v df/dv|), to |x f'(x)| next to the zeros of ln Gamma
and psi, and,
for the functions with real parameters (incomplete gamma and beta, Gamma,
B, M, U, 2F1, I_v, and J_v, Y_v in their order), to the conditioning
sum_i |p_i df/dp_i| over those parameters: error/scale is then the error
relative to what a one-ulp change of the arguments would cause.
mpmath at 30 significant digits; arguments are doubles printed with repr.
Regenerate: /usr/bin/python3 tests/reference/special_values.py > tests/special/ref_special.inc
"""
import math
import sys
import mpmath as mp

mp.mp.dps = 30
rows = []


def add(fn, params, ref, scale=None):
    if ref is None:
        return
    ref = mp.re(ref)
    if ref == 0 and scale is None:
        return
    f = float(ref)
    if not math.isfinite(f) or abs(f) < 1e-300:
        return
    s = abs(ref) if scale is None else max(abs(ref), mp.mpf(scale))
    if not math.isfinite(float(s)):
        # a condition beyond the double range: measure the error relative to |f|
        s = abs(ref)
    p = list(params) + [0.0] * (4 - len(params))
    rows.append((fn, p, f, float(s)))


def safe(fn, *args, **kw):
    try:
        return fn(*args, maxterms=10 ** 6, **kw)
    except Exception:
        try:
            with mp.workdps(60):
                return fn(*args, **kw)
        except Exception:
            return None


def cond(fn, params, idxs):
    """sum over the chosen arguments of |p_i df/dp_i|: the change of f when
    each of them moves by one unit of relative size, so that error/scale
    measures the error against the function's own conditioning."""
    total = mp.mpf(0)
    for i in idxs:
        if params[i] == 0:
            continue
        def g(t, i=i):
            q = [mp.mpf(v) for v in params]
            q[i] = t
            return mp.re(fn(*q))
        try:
            total += abs(params[i] * mp.diff(g, mp.mpf(params[i])))
        except Exception:
            pass
    return total


def D(x):
    return float(x)


def past_first_zero(v, x):
    """True where |x| lies beyond the first positive zero of J_|v| (and so
    beyond that of Y_|v|): only there do J and Y oscillate under the envelope."""
    v = abs(mp.mpf(v))
    if v < 3:
        return abs(x) > mp.besseljzero(v, 1)
    # A&S 9.5.14 (mpmath's root finder is slow for large orders); ample for
    # telling the two sides apart
    t = mp.cbrt(v)
    z = v + 1.8557571 * t + 1.033150 / t - 0.00397 / v - 0.0908 / t ** 5 + 0.043 / t ** 7
    return abs(x) > z


def bessel_scale(fn, v, x, env, order_varies):
    """The envelope past the first zero; before it the function's own
    condition |x df/dx| (+ |v df/dv| for a real order), never below |f|
    (add() takes the larger of the two)."""
    if past_first_zero(v, x):
        return max(env, cond(fn, [v, x], [0])) if order_varies else env
    return cond(fn, [v, x], [0, 1] if order_varies else [1])


def sph_j(n, x):
    return mp.sqrt(mp.pi / (2 * x)) * mp.besselj(n + mp.mpf(1) / 2, x)


def sph_y(n, x):
    return mp.sqrt(mp.pi / (2 * x)) * mp.bessely(n + mp.mpf(1) / 2, x)


# ---- gamma family -------------------------------------------------------
gx = [1e-10, 9.9e-10, 1.1e-9, 0.01, 0.3, 0.5, 0.99, 1.0, 1.5, 1.9999, 2.0, 2.5, 2.9999, 3.0, 3.5, 5.0, 10.3, 20.7,
      32.9, 33.0, 33.1, 50.5, 100.2, 143.0, 143.1, 150.5, 170.5, 171.6,
      -0.5, -1.5, -2.5, -10.3, -32.9, -33.1, -33.5, -50.25, -100.7, -150.3, -170.6, -1e-10]
for x in gx:
    add("Gamma", [x], mp.gamma(x), cond(mp.gamma, [x], [0]))
for x in [33.5, 40.0, 60.3, 100.0, 143.0, 143.5, 170.0, 171.5]:
    add("Stirling", [x], mp.gamma(x))
for x in [1e-300, 1e-20, 1e-5, 0.1, 0.5, 0.9, 0.999, 1.0 + 2 ** -40, 1.001, 1.5, 1.999, 2.0 + 2 ** -40, 2.001, 2.5,
          2.99, 3.0, 5.5, 12.0, 32.9, 33.0, 33.1, 100.0, 999.0, 1000.0, 1001.0, 1e5, 1e10, 1e100, 1e300]:
    v = mp.loggamma(x)
    add("LnGamma", [x], v, abs(x * mp.digamma(x)))
for x in [1e-8, 0.1, 0.5, 1.0, 1.4616321449683622, 1.5, 2.0, 3.0, 9.0, 9.5, 10.0, 10.5, 11.0, 30.0, 1e8, 1e9, 2e9,
          1e12, -0.5, -1.3, -2.7, -9.5, -10.5, -20.25, -0.999, -1e-7]:
    add("Psi", [x], mp.digamma(x), abs(x * mp.psi(1, x)))
for n in [0, 1, 2, 10, 20, 33, 34, 40, 50, 51, 60, 100, 150, 170]:
    add("Fact", [n], mp.factorial(n))
    if n > 1:
        add("LnFact", [n], mp.log(mp.factorial(n)))

# incomplete gamma: a grid times x grid, crossing x = 1 and x = a
for a in [0.1, 0.5, 1.0, 2.5, 10.0, 30.0, 100.0, 1000.0, 1e4, 1e5]:
    for f in [0.01, 0.1, 0.5, 0.9, 0.99, 1.0, 1.01, 1.1, 2.0, 5.0]:
        x = a * f
        P = safe(mp.gammainc, a, 0, x, regularized=True)
        Q = safe(mp.gammainc, a, x, mp.inf, regularized=True)
        if P is not None and Q is not None:
            Pf = lambda a_, x_: mp.gammainc(a_, 0, x_, regularized=True)
            Qf = lambda a_, x_: mp.gammainc(a_, x_, mp.inf, regularized=True)
            add("IncGammaP", [a, x], P, cond(Pf, [a, x], [0, 1]))
            add("GammaC", [a, x], Q, cond(Qf, [a, x], [0, 1]))
    for x in [0.5, 0.999, 1.0, 1.001, 1.5, 3.0]:
        Pf = lambda a_, x_: mp.gammainc(a_, 0, x_, regularized=True)
        Qf = lambda a_, x_: mp.gammainc(a_, x_, mp.inf, regularized=True)
        add("IncGammaP", [a, x], safe(mp.gammainc, a, 0, x, regularized=True), cond(Pf, [a, x], [0, 1]))
        add("GammaC", [a, x], safe(mp.gammainc, a, x, mp.inf, regularized=True), cond(Qf, [a, x], [0, 1]))

for a, b in [(2, 3), (0.5, 0.5), (10.5, 3.2), (50, 70), (300, 2.5), (1e4, 1e4), (1e5, 0.5), (-0.5, 1.0), (-0.5, -0.5),
             (-2.5, 4.0), (3.0, -1.5), (-1.25, -2.5), (20, 25), (0.01, 100)]:
    add("BetaFn", [a, b], mp.beta(a, b), cond(mp.beta, [a, b], [0, 1]))


def ibeta(a, b, x):
    a, b, x = mp.mpf(a), mp.mpf(b), mp.mpf(x)
    # I_x(a, b) by the hypergeometric form, on the side where it converges fast
    if x <= a / (a + b):
        v = x ** a * (1 - x) ** b / (a * mp.beta(a, b)) * mp.hyp2f1(a + b, 1, a + 1, x)
    else:
        v = 1 - (1 - x) ** b * x ** a / (b * mp.beta(a, b)) * mp.hyp2f1(a + b, 1, b + 1, 1 - x)
    return v


with mp.workdps(60):
    for a, b in [(0.5, 0.5), (1.0, 3.0), (2.5, 1.0), (2.0, 3.0), (10.0, 10.0), (50.0, 70.0), (300.0, 2.5), (0.5, 1e4),
                 (1e4, 1e4), (1e5, 1e5), (20.0, 0.2), (5.0, 500.0)]:
        m = a / (a + b)
        for x in sorted(set([1e-6, 0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.999, m * 0.9, m, m * 1.1 if m * 1.1 < 1 else 0.95])):
            if 0 < x < 1:
                add("IncBeta", [a, b, x], ibeta(a, b, x), cond(ibeta, [a, b, x], [0, 1, 2]))

# ---- integer-order Bessel ------------------------------------------------
bx = [1e-6, 0.5, 1.0, 1.9, 2.0, 2.1, 2.404825557695773, 4.9, 5.0, 5.1, 7.9, 8.0, 8.1, 12.3, 30.0, 100.0, 1e3, 1e5, 1e10]
for x in bx:
    J0, J1, Y0, Y1 = mp.besselj(0, x), mp.besselj(1, x), mp.bessely(0, x), mp.bessely(1, x)
    env0, env1 = mp.sqrt(J0 ** 2 + Y0 ** 2), mp.sqrt(J1 ** 2 + Y1 ** 2)
    add("J0", [x], J0, bessel_scale(mp.besselj, 0, x, env0, False))
    add("J1", [x], J1, bessel_scale(mp.besselj, 1, x, env1, False))
    add("Y0", [x], Y0, bessel_scale(mp.bessely, 0, x, env0, False))
    add("Y1", [x], Y1, bessel_scale(mp.bessely, 1, x, env1, False))
    if x < 700:
        add("I0", [x], mp.besseli(0, x))
        add("I1", [x], mp.besseli(1, x))
        add("I0", [-x], mp.besseli(0, -x))
        add("I1", [-x], mp.besseli(1, -x))
    if x < 700:
        add("K0", [x], mp.besselk(0, x))
        add("K1", [x], mp.besselk(1, x))
    add("J0", [-x], J0, bessel_scale(mp.besselj, 0, -x, env0, False))
    add("J1", [-x], -J1, bessel_scale(mp.besselj, 1, -x, env1, False))
for x in [710.0, 712.0]:
    add("I0", [x], mp.besseli(0, x))
    add("I1", [x], mp.besseli(1, x))
for n in [2, 3, 5, 10, 30, 100, -3, -4]:
    for x in [1e-30, 1e-5, 0.5, 2.0, abs(n) / 2.0, abs(n) - 0.5, float(abs(n)), abs(n) + 0.01, 2.0 * abs(n), 100.0, 1e4]:
        J, Y = mp.besselj(n, x), mp.bessely(n, x)
        env = mp.sqrt(mp.besselj(abs(n), x) ** 2 + mp.bessely(abs(n), x) ** 2)
        add("Jn", [n, x], J, bessel_scale(mp.besselj, n, x, env, False))
        add("Jn", [n, -x], mp.besselj(n, -x), bessel_scale(mp.besselj, n, -x, env, False))
        add("Yn", [n, x], Y, bessel_scale(mp.bessely, n, x, env, False))
        if x < 700:
            add("Kn", [n, x], mp.besselk(n, x))
for n in [0, 1, 2, 7, 20]:
    for x in [0.1, 1.0, 2.0, 2.5, 8.0, 20.0, 100.0]:
        add("Kn", [n, x], mp.besselk(n, x))

# ---- real-order Bessel ---------------------------------------------------
orders = [0.3, 0.5, 2.5, -2.3, -0.7, 10.3, 17.5, 18.3, 20.5, -20.7, 50.5, 150.3, -150.3, 199.5, 250.5, -250.5, 600.25,
          1000.5]
for v in orders:
    a = abs(v)
    xs = [1e-17, 1e-3, 0.5, 3.0, 12.9, 13.5, 25.0, 3.6 * math.sqrt(a) * 0.95, 3.6 * math.sqrt(a) * 1.05,
          a * 0.5, a * 0.95, a, a * 1.05, a * 2.0, (a / 3.6) ** 2 * 0.9, (a / 3.6) ** 2 * 1.1, 1e4]
    if a >= 200:
        c = a ** (1.0 / 3.0)
        xs += [a - 0.3 * c, a + 0.3 * c, a - 0.5 * c, a + 0.5 * c, a - 0.8 * c, a + 0.8 * c]
    for x in sorted(set(xs)):
        if x > 3e5 or x <= 0:
            continue
        try:
            J, Y = mp.besselj(v, x), mp.bessely(v, x)
        except Exception:
            continue
        env = mp.sqrt(J ** 2 + Y ** 2)
        if abs(J) > 1e-300:
            add("Jr", [v, x], J, bessel_scale(mp.besselj, v, x, env, True))
        if abs(Y) < 1e300 and abs(Y) > 1e-300:
            add("Yr", [v, x], Y, bessel_scale(mp.bessely, v, x, env, True))
for n in [0, 1, 3, 10, 50, 250]:
    for x in [1e-17, 1e-3, 0.5, 3.0, 10.0, 30.0, 300.0, 1e4]:
        j = sph_j(n, x)
        y = sph_y(n, x)
        env = mp.sqrt(j ** 2 + y ** 2)
        if abs(j) > 1e-300:
            add("Js", [n, x], j, env if past_first_zero(n + 0.5, x) else cond(sph_j, [n, x], [1]))
        if abs(y) < 1e300:
            add("Ys", [n, x], y, env if past_first_zero(n + 0.5, x) else cond(sph_y, [n, x], [1]))

# ---- Airy ------------------------------------------------------------------
for x in [-100.0, -30.5, -10.0, -5.0, -2.1, -2.09, -2.08, -1.0, -0.1, 0.0, 0.5, 1.0, 2.08, 2.09, 2.1, 5.0, 8.3,
          8.33, 8.4, 20.0, 50.0, 100.0, 103.8]:
    ai, bi, aip, bip = mp.airyai(x), mp.airybi(x), mp.airyai(x, 1), mp.airybi(x, 1)
    # envelope past the first zero of Ai (x < -2.338), else |x f'(x)|
    oscillating = x < -2.338107410459767
    env = mp.sqrt(ai ** 2 + bi ** 2) if oscillating else 0
    envp = mp.sqrt(aip ** 2 + bip ** 2) if oscillating else 0
    # Ai'' = x Ai: before the first zero the scale is |x f'(x)|
    add("Ai", [x], ai, env if oscillating else abs(x * aip))
    add("Bi", [x], bi, env if oscillating else abs(x * bip))
    add("Aip", [x], aip, envp if oscillating else abs(x * x * ai))
    add("Bip", [x], bip, envp if oscillating else abs(x * x * bi))

# ---- Kummer M, Tricomi U, I_v -------------------------------------------
kummer = []
for a in [-7.5, -3.0, -2.5, -0.3, 0.2, 0.5, 1.3, 3.3, 10.5]:
    for b in [0.9, 1.5, 2.7, 4.0, 12.5]:
        for x in [-100.0, -40.0, -15.0, -5.0, -1.0, -0.1, 0.1, 1.0, 5.0, 20.0, 60.0, 300.0]:
            kummer.append((a, b, x))
for a, b, x in kummer:
    v = safe(mp.hyp1f1, a, b, x)
    if v is None:
        continue
    # a value near a zero of M: scale by the largest term magnitude e^(|x|)-free bound |M(|a|, b, |x|)|
    add("Kummer", [a, b, x], v, cond(mp.hyp1f1, [a, b, x], [0, 1, 2]))
for a in [0.3, 0.7, 1.0, 1.3, 2.5, 5.0, -0.5, -2.0]:
    for b in [-2.4, 0.3, 1.0, 1.5, 2.2, 3.0, 4.5]:
        for x in [1e-17, 0.01, 0.5, 2.0, 5.9, 6.0, 7.0, 12.0, 20.0, 60.0]:
            try:
                v = mp.hyperu(a, b, x)
            except Exception:
                continue
            add("Tricomi", [a, b, x], v, cond(mp.hyperu, [a, b, x], [0, 1, 2]))
for a, b in [(0.5, 0.3), (1.5, -0.5), (2.0, 0.0)]:
    add("Tricomi", [a, b, 0.0], mp.gamma(1 - b) / mp.gamma(a - b + 1))
for v in [0.3, 2.5, -2.5, -0.3, -0.5, -1.5, -0.7, -7.7, -41.2, -150.3, -250.3, 250.3, 7.7, 50.5, 3.0, 10.0, -3.0, 0.0, 1.0, 40.0]:
    for x in [0.1, 1.0, 10.0, 100.0, 400.0, 700.0, 712.0]:
        r = mp.besseli(v, x)
        add("BesselIr", [v, x], r, cond(mp.besseli, [v, x], [0]))
        if v == int(v):
            add("BesselIr", [v, -x], mp.besseli(v, -x))

# ---- Gauss 2F1 --------------------------------------------------------------
params = [(0.3, 0.4, 1.7), (0.5, 1.5, 2.7), (1.2, 0.7, 3.1), (0.5, 0.5, 1.0), (1.0, 1.0, 2.0), (1.5, 2.5, 3.3),
          (0.25, 0.5, 0.75), (1.5, -0.7, 0.9), (5.5, 3.2, 2.1), (-2.0, 1.5, 3.5), (2.3, 1.1, 4.4), (3.0, 2.0, 5.0),
          (0.7, 1.3, 1.5), (-1.5, 2.5, 0.5), (1.0, 2.0, 3.0), (0.2, 0.3, 2.5)]
for a, b, c in params:
    for x in [-1.0, -0.9, -0.6, -0.5, -0.3, 0.0, 0.1, 0.19, 0.2, 0.5, 0.8, 0.95, 0.999, 1.0]:
        if x == 1.0 and a + b >= c:
            continue
        v = safe(mp.hyp2f1, a, b, c, x)
        add("Gauss", [a, b, c, x], v, cond(mp.hyp2f1, [a, b, c, x], [0, 1, 2, 3]))

print("// Generated by tests/reference/special_values.py (mpmath %s, %d digits); do not edit." % (mp.__version__, mp.mp.dps))
print("// {function, {parameters}, reference, scale}: error = |computed - reference| / scale.")
for fn, p, f, s in rows:
    print('{"%s", {%s}, %r, %r},' % (fn, ", ".join(repr(float(t)) for t in p), f, s))
sys.stderr.write("%d rows\n" % len(rows))
