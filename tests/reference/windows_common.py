"""Shared by the window reference scripts: the cosine-sum coefficients of
the library's kinds and an accurate Dolph-Chebyshev window (the Chebyshev
polynomial values in mpmath, the inverse DFT in float64). SciPy's chebwin
evaluates the polynomial from a rounded x0 and loses up to 1e-10 at 10^4
points, so it is not used as the reference for long windows."""
import mpmath as mp
import numpy as np

mp.mp.dps = 40

COS = {
    1: [0.5, 0.5], 2: [0.54, 0.46], 3: [0.42323, 0.49755, 0.07922],
    4: [0.4265907136715391, 0.4965606190885641, 0.07684866723989682], 5: [0.42, 0.5, 0.08],
    6: [0.215578948, 0.41663158, 0.277263158, 0.083578947, 0.006947368],
    7: [0.35875, 0.48829, 0.14128, 0.01168],
    8: [0.27105140069342415, 0.43329793923448606, 0.21812299954311062, 0.0659254463880309,
        0.010811742098372268, 0.0007765848252250934, 1.3887217350903198e-05],
    9: [0.323215218, 0.471492057, 0.17553428, 0.028497078, 0.001261367],
    11: [0.3635819, 0.4891775, 0.1365995, 0.0106411],
}

def chebwin(m, atten, idx=None):
    """Symmetric Dolph-Chebyshev window of m points at the indices idx:
    polynomial values in mpmath, the inverse DFT in float64."""
    if idx is None:
        idx = list(range(m))
    if m <= 2:
        return [1.0 for _ in idx]
    r = mp.mpf(10) ** (mp.mpf(atten) / 20)
    x0 = mp.cosh(mp.acosh(r) / (m - 1))
    hm = (m + 1) // 2
    Wj = [r]
    for j in range(1, hm):
        v = x0 * mp.cos(mp.pi * j / m)
        Wj.append(mp.cos((m - 1) * mp.acos(v)) if v <= 1 else mp.cosh((m - 1) * mp.acosh(v)))
    Wj = np.array([float(v) for v in Wj])
    L = m if m % 2 else 2 * m
    sp = np.zeros(L)
    sp[:hm] = Wj
    sp[L - hm + 1:] = Wj[1:][::-1]
    out = np.real(np.fft.ifft(sp))
    pos = np.abs(2 * np.arange(m) - (m - 1))
    if m % 2:
        pos //= 2
    w = out[pos]
    w = w / np.max(w)
    return [float(w[k]) for k in idx]


