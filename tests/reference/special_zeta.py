"""Reference values of the Riemann zeta function and the dilogarithm."""
import mpmath as mp
from special_common import emit, grid, header

header("special_zeta.py", "zeta(x) on [-258, 140] and Diln(x) = Li_2(1 - x) on [0, 1e6]")

xs = [-258.5, -255.5, -200.25, -171.5, -170.5, -100.3, -50.5, -31.0, -30.9, -30.8, -20.5, -10.3, -5.5, -3.0, -2.5,
      -1.0, -0.5, -1e-5, 0.0, 1e-5, 0.3, 0.5, 0.999, 1.001, 1.5, 2.0, 2.5, 3.0, 5.5, 9.99, 10.0, 10.01, 15.5, 30.0,
      30.5, 40.5, 49.9, 50.0, 50.1, 60.0, 100.0, 126.9, 127.0, 140.0]
xs = sorted(set(xs + grid(-29.9, 29.7, 37)))
emit("kRefZeta", mp.zeta, [(x,) for x in xs])

ds = sorted(set(grid(0.01, 3, 60) + [1e-10, 0.4999, 0.5, 0.5001, 0.999, 1.001, 1.4999, 1.5, 1.5001, 1.9999, 2.0,
                                      2.0001, 10.0, 100.0, 1e6]))
emit("kRefDiln", lambda x: mp.polylog(2, 1 - x), [(x,) for x in ds])
