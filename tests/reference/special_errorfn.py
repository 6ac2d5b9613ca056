"""Reference values of erf, erfc, the Dawson integral and the Fresnel integrals."""
import mpmath as mp
from special_common import emit, grid, header, loggrid

header("special_errorfn.py", "erf, erfc, Dawson, Fresnel S and C on grids crossing every region boundary")

xs = sorted(set(grid(-6, 6, 121) + [-1.0, 1.0, 0.999999, 1.000001, 1e-10, -1e-300]))
emit("kRefErf", mp.erf, [(x,) for x in xs if x != 0])
xs = sorted(set(grid(-6, 27, 166) + [1.0, -1.0, 0.5, 7.999999, 8.0, 8.000001, 26.5, 26.6]))
emit("kRefErfc", mp.erfc, [(x,) for x in xs])


def dawson(x):
    return mp.sqrt(mp.pi) / 2 * mp.exp(-x * x) * mp.erfi(x)


xs = grid(0.05, 10, 100) + [3.2499999, 3.25, 6.2499999, 6.25, 20.0, 1e3, 1e6, 9.9e8, 1.1e9, 2e9, 1e12]
xs = sorted(set(xs + [-x for x in xs[::7]]))
emit("kRefDawson", dawson, [(x,) for x in xs])

xs = grid(0.02, 6, 120) + [1.6, 1.6007, 1.7, 10.0, 33.3, 100.5, 1000.25, 36973.0, 36975.0, 40000.0]
xs = sorted(set(xs + [-x for x in xs[::9]]))
emit("kRefFresnelS", mp.fresnels, [(x,) for x in xs])
emit("kRefFresnelC", mp.fresnelc, [(x,) for x in xs])
