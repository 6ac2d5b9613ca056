"""Reference values of Si, Ci, Shi, Chi and E_n."""
import mpmath as mp
from special_common import emit, grid, header, loggrid

header("special_expint.py", "Si, Ci, Shi, Chi and E_n on grids crossing every region boundary")

xs = grid(0.05, 20, 80) + [3.999999, 4.0, 4.000001, 7.999999, 8.0, 8.000001, 30.5, 100.25, 1e3, 1e4, 1e-5]
xs = sorted(set(xs + [-x for x in xs[::5]]))
emit("kRefSi", mp.si, [(x,) for x in xs])
emit("kRefCi", mp.ci, [(x,) for x in xs])

xs = grid(0.05, 20, 80) + [7.999999, 8.0, 8.000001, 17.99999, 18.0, 18.00001, 30.0, 50.0, 87.9, 88.0, 88.1,
                           100.0, 200.0, 300.0, 500.0, 700.0, 709.0, 710.0, 712.0, 716.0, 1e-5]
xs = sorted(set(xs + [-x for x in xs[::6]]))
emit("kRefShi", mp.shi, [(x,) for x in xs])
emit("kRefChi", mp.chi, [(x,) for x in xs])

cases = []
for n in [0, 1, 2, 3, 5, 10, 50, 100, 169, 170, 200, 1000, 5000, 5001, 6000]:
    for x in [1e-3, 0.1, 0.5, 0.999, 1.0, 1.001, 2.0, 5.0, 10.0, 50.0, 200.0, 700.0]:
        cases.append((n, x))


def expint(n, x):
    # mpmath's expint loses everything to cancellation for large n and x
    # (E_200(700) even comes out negative at 150 digits), so E_n is the
    # integral itself, int_1^inf exp(-x t) t^-n dt, by tanh-sinh quadrature
    # with breakpoints on the integrand's scale 1/(x + n); compared with
    # mpmath's expint at 150 digits where that one is right.
    s = 1 / (x + n)
    pts = [1, 1 + s, 1 + 10 * s, 1 + 100 * s, mp.inf]
    with mp.workdps(50):
        v = mp.quad(lambda t: mp.exp(-x * (t - 1)) * t ** (-n), pts)
        v = v * mp.exp(-x)
    return +v


emit("kRefExpI", expint, cases, vary=[1])
