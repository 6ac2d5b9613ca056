#!/usr/bin/python3
"""References for the model, polynomial and bound heads.

- Model fits: scipy.optimize.curve_fit(sigma=1/sqrt(w), absolute_sigma=True,
  xtol=ftol=gtol=1e-15), i.e. the weighted least-squares minimum, polished
  by Gauss-Newton steps in float64 (see fit()).
- Polynomial fits: numpy.polynomial.polynomial.polyfit(x, y, deg, w=sqrt(|w|));
  the fixed-term case by numpy.linalg.lstsq on the reduced problem.
- Bounds: statsmodels WLS(...).get_prediction().summary_frame at level 0.95.
  For the nonlinear models the WLS runs on the Jacobian G at the fitted
  coefficients with the response G c + r (r the model's residuals), so its
  residuals are the model's and its mean standard errors are
  sqrt(g^T (G^T W G)^-1 g s^2). The table holds the standard errors (the
  half-widths divided by the exact t value) and the exact t, since the
  library's t quantile is a bisection to 1e-4.

Regenerate with
  /usr/bin/python3 tests/reference/fitting_models.py > tests/exports_fitting/ref_models.inc"""
import numpy as np
import scipy
import statsmodels
import statsmodels.api as sm
from scipy import stats
from scipy.optimize import curve_fit

LEVEL = 0.95
tight = dict(xtol=1e-15, ftol=1e-15, gtol=1e-15, maxfev=100000)

def arr(v):
    return "{" + ", ".join(repr(float(t)) for t in v) + "}"

out = []
def emit(name, v):
    out.append("const double k%s[] = %s;" % (name, arr(v)))

def fit(f, x, y, w, p0):
    """curve_fit, then Gauss-Newton polishing steps (central-difference
    Jacobian, lstsq on the weighted system) until the step stops shrinking:
    curve_fit alone stops about 1e-9 relative short of the minimum."""
    p, _ = curve_fit(f, x, y, p0=p0, sigma=1 / np.sqrt(np.abs(w)), absolute_sigma=True, **tight)
    sw = np.sqrt(np.abs(w))
    for _ in range(8):
        J = np.empty((x.size, p.size))
        for j in range(p.size):
            h = 1e-6 * max(abs(p[j]), 1e-3)
            up, dn = p.copy(), p.copy()
            up[j] += h
            dn[j] -= h
            J[:, j] = (f(x, *up) - f(x, *dn)) / (2 * h)
        d = np.linalg.lstsq(J * sw[:, None], (y - f(x, *p)) * sw, rcond=None)[0]
        p = p + d
    return p

def bands(name, G, r, c, w):
    """Standard errors of the mean and of a new observation, coefficient
    standard errors, and t, from statsmodels WLS on the design G."""
    n, p = G.shape
    ylin = G @ c + r
    model = sm.WLS(ylin, G, weights=np.abs(w))
    res = model.fit()
    frame = res.get_prediction().summary_frame(alpha=1 - LEVEL)
    t = stats.t.ppf((1 + LEVEL) / 2, n - p)
    se_mean = np.asarray(frame["mean_se"])
    se_obs = (np.asarray(frame["obs_ci_upper"]) - np.asarray(frame["obs_ci_lower"])) / (2 * t)
    emit(name + "SeMean", se_mean)
    emit(name + "SeObs", se_obs)
    emit(name + "SeCoef", res.bse)
    out.append("const double k%sT = %r;" % (name, float(t)))

rng = np.random.default_rng(2026)

# exponential
x = np.linspace(0.0, 4.5, 12)
w = rng.uniform(0.5, 3.0, x.size)
y = 2.5 * np.exp(-0.3 * x) * (1 + 0.02 * rng.standard_normal(x.size))
fe = lambda x, a, b: a * np.exp(b * x)
pe = fit(fe, x, y, w, [1.0, -0.1])
emit("ExpX", x); emit("ExpY", y); emit("ExpW", w); emit("ExpP", pe)
e = np.exp(pe[1] * x)
bands("Exp", np.column_stack([e, pe[0] * x * e]), y - fe(x, *pe), pe, w)

# power
x = np.linspace(1.0, 10.0, 12)
w = rng.uniform(0.5, 3.0, x.size)
y = 2.0 * x ** 0.7 * (1 + 0.02 * rng.standard_normal(x.size))
fp = lambda x, a, b: a * x ** b
pp = fit(fp, x, y, w, [1.0, 1.0])
emit("PowX", x); emit("PowY", y); emit("PowW", w); emit("PowP", pp)
e = x ** pp[1]
bands("Pow", np.column_stack([e, pp[0] * np.log(x) * e]), y - fp(x, *pp), pp, w)

# logarithm, natural base (2.71828 selects ln) and base 10
x = np.linspace(0.5, 8.0, 12)
w = rng.uniform(0.5, 3.0, x.size)
y = 1.7 * np.log(2.2 * x) + 0.05 * rng.standard_normal(x.size)
for nm, L in (("LogE", 1.0), ("Log10", np.log(10.0))):
    fl = lambda x, a, c, L=L: a * np.log(c * x) / L
    pl = fit(fl, x, y, w, [1.0, 1.0])
    emit(nm + "P", pl)
    bands(nm, np.column_stack([np.log(pl[1] * x) / L, pl[0] / (pl[1] * L) * np.ones_like(x)]),
          y - fl(x, *pl), pl, w)
emit("LogX", x); emit("LogY", y); emit("LogW", w)

# Gaussian peak
x = np.linspace(-3.0, 5.0, 17)
w = rng.uniform(0.5, 3.0, x.size)
y = 4.0 * np.exp(-0.5 * ((x - 1.0) / 1.3) ** 2) + 0.03 * rng.standard_normal(x.size)
fg = lambda x, a, c, s: a * np.exp(-0.5 * ((x - c) / s) ** 2)
pg = fit(fg, x, y, w, [3.0, 0.5, 1.0])
emit("GaussX", x); emit("GaussY", y); emit("GaussW", w); emit("GaussP", pg)
z = (x - pg[1]) / pg[2]
e = np.exp(-0.5 * z * z)
bands("Gauss", np.column_stack([e, pg[0] * z * e / pg[2], pg[0] * z * z * e / pg[2]]), y - fg(x, *pg), pg, w)

# straight line (slope, intercept), weights with one negative entry (|w| used)
x = np.linspace(-2.0, 7.0, 10)
w = rng.uniform(0.5, 3.0, x.size); w[3] = -w[3]
y = 0.8 * x - 1.5 + 0.1 * rng.standard_normal(x.size)
fline = lambda x, m, b: m * x + b
pl = fit(fline, x, y, w, [1.0, 0.0])
emit("LineX", x); emit("LineY", y); emit("LineW", w); emit("LineP", pl)
bands("Line", np.column_stack([x, np.ones_like(x)]), y - fline(x, *pl), pl, w)

# cubic polynomial, weighted; and with c1 fixed at 0.5
x = np.linspace(-1.5, 2.5, 14)
w = rng.uniform(0.5, 3.0, x.size); w[5] = -w[5]
y = 0.3 - 0.5 * x + 0.2 * x ** 2 + 0.1 * x ** 3 + 0.05 * rng.standard_normal(x.size)
pc = np.polynomial.polynomial.polyfit(x, y, 3, w=np.sqrt(np.abs(w)))
emit("PolyX", x); emit("PolyY", y); emit("PolyW", w); emit("PolyP", pc)
V = np.vander(x, 4, increasing=True)
bands("Poly", V, y - V @ pc, pc, w)
sw = np.sqrt(np.abs(w))
red = np.column_stack([np.ones_like(x), x ** 2, x ** 3])
sol = np.linalg.lstsq(red * sw[:, None], (y - 0.5 * x) * sw, rcond=None)[0]
emit("PolyFixedP", [sol[0], 0.5, sol[1], sol[2]])

print("// Generated by tests/reference/fitting_models.py (scipy %s, numpy %s, statsmodels %s)."
      % (scipy.__version__, np.__version__, statsmodels.__version__))
print("namespace ref_models {")
print("const double kLevel = %r;" % LEVEL)
print("\n".join(out))
print("}  // namespace ref_models")
