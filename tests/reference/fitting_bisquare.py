#!/usr/bin/python3
"""Bisquare (robust) fits by an independent iteratively reweighted least
squares in numpy, tuning constant 4.685, for the bisquare fit tests.

The reweighting: residuals r of the current fit times the leverage factor
sqrt(|w| / (1 - h)) (unweighted 1 / sqrt(1 - h), 1 - h held at
1 - 0.9999), h the diagonal of the weighted hat matrix of the Jacobian;
m = median(r), deviations |r - m| (|r| with centre 0 when none exceeds |m|),
s = their median (mean when 0), u = 0.6745 (r - centre) / (4.685 s),
weights (1 - u^2)^2 for |u| < 1, else 0, times |w|; refit with those
weights. Each refit is solved here by numpy.linalg.lstsq on the weighted
system (or its closed form), never by the library's method.

General fit: passes while the mse of the latest fit exceeds 1e-4 tol times
(1/n) sum |w| y^2, leverage once from the design, stopping at the limit or
when every coefficient moved by at most tol |new|.
Models: the first pass always runs, leverage at the current coefficients,
stopping at the limit, when every coefficient moved by at most tol |old|,
on a zero scale or before a refit with fewer than 2 non-zero weights.
Writes tests/fitting/ref_bisquare.inc.
"""
import numpy as np
import scipy

K, C = 4.685, 0.6745
LEV_CAP = 1.0 - 0.9999


def factors(J, w):
    c = np.ones(len(J)) if w is None else np.abs(w)
    M = (J * c[:, None]).T @ J
    P = np.linalg.pinv(M)
    h = c * np.einsum("ij,jk,ik->i", J, P, J)
    om = np.where(h > 0.9999, LEV_CAP, 1.0 - h)
    return np.sqrt(c / om) if w is not None else 1.0 / np.sqrt(om)


def bisquare(r, w):
    m = np.median(r)
    d = np.abs(r - m)
    centre = m
    if not d.max() > abs(m):
        centre, d = 0.0, np.abs(r)
    s = np.median(d)
    if s == 0:
        s = d.mean()
    if s == 0:
        return None
    u = C * (r - centre) / (K * s)
    rho = np.where(np.abs(u) < 1, (1 - u * u) ** 2, 0.0)
    return rho if w is None else rho * np.abs(w)


def wlstsq(A, b, v):
    s = np.sqrt(np.abs(v))
    return np.linalg.lstsq(A * s[:, None], b * s, rcond=None)[0]


def general(H, y, w, tol, limit):
    n, k = H.shape
    v = np.ones(n) if w is None else np.abs(w)
    coef = wlstsq(H, y, v)
    f = H @ coef
    mse = np.mean(v * (y - f) ** 2)
    a = factors(H, w)
    skip = 1e-4 * tol * np.mean(v * y * y)
    passes = 0
    while mse > skip:
        prev = coef.copy()
        rho = bisquare((y - f) * a, w)
        if rho is None:
            break
        coef = wlstsq(H, y, rho)
        f = H @ coef
        mse = np.mean(rho * (y - f) ** 2)
        passes += 1
        if passes >= limit or np.all(np.abs(coef - prev) <= tol * np.abs(coef)):
            break
    return coef, passes, mse


def model_irls(value, jac, start, refit, x, y, w, tol, limit, zero_stop):
    p = np.array(start, float)
    k = 0
    prev = None
    while True:
        if k > 0 and (k >= limit or np.all(np.abs(prev - p) <= tol * np.abs(prev))):
            break
        a = factors(jac(p, x), w)
        rho = bisquare((y - value(p, x)) * a, w)
        if rho is None or np.count_nonzero(rho == 0) >= zero_stop:
            break
        prev = p
        p = np.array(refit(rho), float)
        k += 1
    f = value(p, x)
    v = np.ones(len(x)) if w is None else np.abs(w)
    return p, k, np.mean(v * (y - f) ** 2)


def line_fit(x, y, v):
    s, b = wlstsq(np.column_stack([x, np.ones_like(x)]), y, v)
    return [s, b]


def log_fit(x, y, v, base):
    t = np.log(x) / np.log(base)
    a, d = wlstsq(np.column_stack([t, np.ones_like(t)]), y, v)
    return [a, base ** (d / a)]


def exp_lin_fit(x, y, v):
    # The linearised exponential: ln y on (1, x) weighted y^2 |v| (all y > 0).
    c0, c1 = wlstsq(np.column_stack([np.ones_like(x), x]), np.log(y), v * y * y)
    return [np.exp(c0), c1]


def nonlin_fit(value, jac, x, y, v, p0):
    # Weighted nonlinear least squares to convergence (Gauss-Newton with
    # step halving), from p0.
    p = np.array(p0, float)
    s = np.sqrt(np.abs(v))
    cost = np.sum(v * (y - value(p, x)) ** 2)
    for _ in range(200):
        step = np.linalg.lstsq(jac(p, x) * s[:, None], (y - value(p, x)) * s, rcond=None)[0]
        t = 1.0
        while t > 1e-10:
            q = p + t * step
            c = np.sum(v * (y - value(q, x)) ** 2)
            if c <= cost:
                break
            t *= 0.5
        if not c <= cost or cost - c <= 1e-15 * cost:
            p = q if c <= cost else p
            break
        p, cost = q, c
    return list(p)


lin_v = lambda p, x: p[0] * x + p[1]
lin_j = lambda p, x: np.column_stack([np.ones_like(x), x])
exp_v = lambda p, x: p[0] * np.exp(p[1] * x)
exp_j = lambda p, x: np.column_stack([np.exp(p[1] * x), p[0] * x * np.exp(p[1] * x)])
pow_v = lambda p, x: p[0] * x ** p[1]
pow_j = lambda p, x: np.column_stack([x ** p[1], p[0] * np.log(x) * x ** p[1]])


def log_v(base):
    return lambda p, x: p[0] * np.log(p[1] * x) / np.log(base)


def log_j(base):
    return lambda p, x: np.column_stack([np.log(p[1] * x) / np.log(base), p[0] / (p[1] * np.log(base)) * np.ones_like(x)])


def gau_v(p, x):
    z = (x - p[1]) / p[2]
    return p[0] * np.exp(-0.5 * z * z)


def gau_j(p, x):
    z = (x - p[1]) / p[2]
    e = np.exp(-0.5 * z * z)
    return np.column_stack([e, p[0] * z * e / p[2], p[0] * z * z * e / p[2]])


def arr(name, v):
    return "const double %s[] = {%s};\n" % (name, ", ".join(repr(float(t)) for t in v))


rng = np.random.RandomState(105)
out = ["// Generated by tests/reference/fitting_bisquare.py; do not edit.\n",
       "// numpy %s, scipy %s; IRLS with the bisquare tuning constant 4.685.\n" % (np.__version__, scipy.__version__)]


def outliers(y, n, size):
    idx = rng.choice(n, n // 10, replace=False)
    y[idx] += size
    return y


def case(name, x, y, w, p, passes, mse):
    out.append(arr("k%sX" % name, x))
    out.append(arr("k%sY" % name, y))
    if w is not None:
        out.append(arr("k%sW" % name, w))
    out.append(arr("k%sP" % name, p))
    out.append("const int k%sPasses = %d;\nconst double k%sMse = %r;\n" % (name, passes, name, float(mse)))


TOL, LIMIT = 1e-6, 100

# General fit: a quadratic design, noisy, 10 % outliers, unweighted and weighted.
n = 40
x = np.linspace(-2.0, 3.0, n)
y = outliers(1.0 - 0.5 * x + 0.25 * x * x + 0.02 * rng.standard_normal(n), n, 3.0)
w = 0.5 + rng.random_sample(n)
H = np.column_stack([np.ones(n), x, x * x])
for name, ww in (("GenU", None), ("GenW", w)):
    coef, k, mse = general(H, y, ww, TOL, LIMIT)
    case(name, x, y, ww, coef, k, mse)

# Straight line, weighted.
n = 30
x = np.linspace(0.0, 6.0, n)
y = outliers(2.0 * x - 1.0 + 0.02 * rng.standard_normal(n), n, 6.0)
w = 0.5 + rng.random_sample(n)
p, k, mse = model_irls(lin_v, lin_j, line_fit(x, y, np.abs(w)), lambda r: line_fit(x, y, r), x, y, w, TOL, LIMIT, n - 1)
case("Line", x, y, w, p, k, mse)

# Logarithm, base 10, unweighted.
x = np.linspace(1.0, 40.0, n)
y = outliers(3.0 * np.log10(2.0 * x) + 0.02 * rng.standard_normal(n), n, 6.0)
p, k, mse = model_irls(log_v(10.0), log_j(10.0), log_fit(x, y, np.ones(n), 10.0), lambda r: log_fit(x, y, r, 10.0),
                       x, y, None, TOL, LIMIT, n - 1)
case("Log", x, y, None, p, k, mse)

# Exponential by its linearisation (method 0), weighted.
x = np.linspace(0.0, 3.0, n)
y = outliers(2.0 * np.exp(0.5 * x) * (1 + 0.01 * rng.standard_normal(n)), n, 6.0)
w = 0.5 + rng.random_sample(n)
p, k, mse = model_irls(exp_v, exp_j, exp_lin_fit(x, y, np.abs(w)), lambda r: exp_lin_fit(x, y, r), x, y, w, TOL, LIMIT,
                       n - 1)
case("Exp", x, y, w, p, k, mse)

# Power and Gaussian peak: each refit a converged weighted nonlinear fit.
x = np.linspace(0.5, 5.0, n)
y = outliers(1.5 * x ** 0.7 + 0.02 * rng.standard_normal(n), n, 6.0)
p0 = nonlin_fit(pow_v, pow_j, x, y, np.ones(n), [1.0, 1.0])
p, k, mse = model_irls(pow_v, pow_j, p0, lambda r: nonlin_fit(pow_v, pow_j, x, y, r, p0), x, y, None, TOL, LIMIT,
                       n - 1)
case("Pow", x, y, None, p, k, mse)

n = 41
x = np.linspace(-3.0, 7.0, n)
y = 5.0 * np.exp(-0.5 * ((x - 2.0) / 1.5) ** 2) + 0.02 * rng.standard_normal(n)
idx = rng.choice(np.where(np.abs(x - 2.0) > 1.0)[0], n // 10, replace=False)
y[idx] += 2.0
p0 = nonlin_fit(gau_v, gau_j, x, y, np.ones(n), [5.0, 2.0, 1.5])
p, k, mse = model_irls(gau_v, gau_j, p0, lambda r: nonlin_fit(gau_v, gau_j, x, y, r, p0), x, y, None, TOL, LIMIT,
                       n - 2)
case("Gauss", x, y, None, p, k, mse)

print("".join(out), end="")
