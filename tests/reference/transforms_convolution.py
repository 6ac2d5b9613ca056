#!/usr/bin/python3
"""Convolution, correlation, deconvolution, IIR-kernel and 2-D references from
numpy.convolve, numpy.correlate, scipy.signal.deconvolve, scipy.signal.lfilter
with lfiltic, and scipy.signal.convolve2d / correlate2d.

Regenerate: /usr/bin/python3 tests/reference/transforms_convolution.py > tests/transforms/ref_convolution.inc

Signals are those of transforms_common.py: x = signal(n, 1), h = signal(m, 2),
z = csignal(n, 3), w = csignal(m, 5).

Kinds:
  conv   p = {n, m}           numpy.convolve(x, h)
  cxconv p = {n, m}           numpy.convolve(z, w)
  corr   p = {n, m, norm}     numpy.correlate(h, x, 'full'): lag l = k-(n-1) at
                              index k, R(l) = sum x[i] h[i+l] (numpy conjugates
                              its second argument, so the signal comes second);
                              norm 1 divides by the overlap counts
                              numpy.convolve(ones(n), ones(m)), norm 2 by max(n, m)
  cxcorr p = {n, m, norm}     numpy.correlate(w, z, 'full'), the same way
  auto   p = {n, norm}        numpy.correlate(x, x, 'full')
  deconv p = {n, m, shape}    scipy.signal.deconvolve(y, g)[0] with g from
                              deconv_kernel(m, shape) and y = numpy.convolve(x, g)
                              (x = signal(n-m+1, 1)) for shapes 0..2; shape 3 and
                              4 divide a y = signal(n, 4) that g does not divide;
                              g's z leading zeros are dropped from g and y
                              (y[:z] is 0), as scipy needs g[0] != 0
  iir    p = {n, nb, na}      scipy.signal.lfilter(b, a, x, zi=lfiltic(b, a,
                              yh[::-1], xh[::-1])) (b and a divided by a[0]
                              first: lfiltic takes a[0] = 1) with b = signal(nb, 6),
                              a = iir_den(na), xh = signal(nb-1, 7),
                              yh = signal(na-1, 8); the histories are given
                              oldest first, lfiltic wants them newest first
  c2d    p = {xr, xc, yr, yc, mode}  real 2-D convolution of X = matrix(xr, xc, 1)
                              and Y = matrix(yr, yc, 2): mode 0 convolve2d 'full';
                              mode 1 the block full[r + yr//2][c + yc//2] of
                              the full result (scipy's 'same' starts at
                              (yr-1)//2, which differs for even kernel sizes);
                              mode 2 convolve2d 'valid'
  cxc2d  p = the same         complex: cmatrix(xr, xc, 3), cmatrix(yr, yc, 5)
  r2d    p = {xr, xc, yr, yc} correlate2d(Y, X, 'full') (scipy conjugates its
                              second argument; zero lag at (xr-1, xc-1))
  cxr2d  p = the same         complex
"""
import os
import sys

import numpy as np
import scipy
import scipy.signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from transforms_common import Emitter, csignal, signal  # noqa: E402

PAIRS = [(1, 1), (1, 5), (2, 2), (2, 7), (7, 2), (23, 23), (53, 31), (97, 1000), (1009, 1), (1000, 1009),
         (4096, 31)]


def deconv_kernel(m, shape):
    if shape == 0:
        # Dominant first tap: 1/g is a stable recursion and H has no small bin.
        g = 0.5 * signal(m, 2) / m
        g[0] = 1.0
        return g
    if shape == 1:
        return np.array([1.0, 1.0])          # H is zero at the Nyquist bin
    if shape == 2:
        return np.array([0.0, 1.0, 1.0])     # a leading zero, then as shape 1
    if shape == 3:
        return np.array([1.0, -1.0])         # H is zero at bin 0
    return np.array([1.0, 0.0, 1.0])         # zero at the quarter bins


def iir_den(na):
    a = 0.3 * signal(na, 9) / na
    a[0] = 1.25
    return a


def matrix(r, c, seed):
    return signal(r * c, seed).reshape(r, c)


def cmatrix(r, c, seed):
    return csignal(r * c, seed).reshape(r, c)


def overlap(n, m):
    return np.convolve(np.ones(n), np.ones(m))


def normalised(v, n, m, norm):
    if norm == 1:
        return v / overlap(n, m)
    if norm == 2:
        return v / max(n, m)
    return v


E = Emitter("ConvRef")
for n, m in PAIRS:
    x, h = signal(n, 1), signal(m, 2)
    z, w = csignal(n, 3), csignal(m, 5)
    E.add("conv", [n, m], np.convolve(x, h))
    E.add("cxconv", [n, m], np.convolve(z, w))
    for norm in (0, 1, 2):
        E.add("corr", [n, m, norm], normalised(np.correlate(h, x, "full"), n, m, norm))
        E.add("cxcorr", [n, m, norm], normalised(np.correlate(w, z, "full"), n, m, norm))

for n in (1, 2, 3, 53, 1000):
    x = signal(n, 1)
    for norm in (0, 1, 2):
        E.add("auto", [n, norm], normalised(np.correlate(x, x, "full"), n, n, norm))

for n, m, shape in [(1, 1, 0), (2, 1, 0), (2, 2, 0), (7, 3, 0), (53, 5, 0), (1000, 31, 0), (4096, 7, 0),
                    (101, 2, 1), (64, 2, 1), (102, 3, 2), (40, 2, 3), (97, 3, 4)]:
    g = deconv_kernel(m, shape)
    if shape <= 2:
        y = np.convolve(signal(n - m + 1, 1), g)
    else:
        y = signal(n, 4)
    z = int(np.argmax(g != 0))   # scipy needs a non-zero leading divisor: y[:z] is 0 here
    E.add("deconv", [n, m, shape], scipy.signal.deconvolve(y[z:], g[z:])[0])

for n, nb, na in [(1, 1, 1), (5, 1, 2), (16, 3, 1), (16, 4, 3), (2, 5, 4), (97, 7, 5), (1000, 2, 9)]:
    b, a = signal(nb, 6), iir_den(na)
    xh, yh = signal(nb - 1, 7), signal(na - 1, 8)
    x = signal(n, 1)
    # lfiltic builds the state of the filter normalised to a[0] = 1.
    bn, an = b / a[0], a / a[0]
    zi = scipy.signal.lfiltic(bn, an, yh[::-1], xh[::-1])
    E.add("iir", [n, nb, na], scipy.signal.lfilter(bn, an, x, zi=zi)[0])

SHAPES = [(1, 1, 1, 1), (2, 3, 1, 1), (1, 1, 2, 3), (4, 5, 2, 3), (6, 7, 4, 2), (23, 11, 4, 53), (53, 4, 23, 3)]
for xr, xc, yr, yc in SHAPES:
    for real in (True, False):
        X = matrix(xr, xc, 1) if real else cmatrix(xr, xc, 3)
        Y = matrix(yr, yc, 2) if real else cmatrix(yr, yc, 5)
        kind = "c2d" if real else "cxc2d"
        full = scipy.signal.convolve2d(X, Y, "full")
        E.add(kind, [xr, xc, yr, yc, 0], full)
        E.add(kind, [xr, xc, yr, yc, 1], full[yr // 2:yr // 2 + xr, yc // 2:yc // 2 + xc])
        if xr >= yr and xc >= yc:
            E.add(kind, [xr, xc, yr, yc, 2], scipy.signal.convolve2d(X, Y, "valid"))
        E.add("r2d" if real else "cxr2d", [xr, xc, yr, yc], scipy.signal.correlate2d(Y, X, "full"))

E.emit("// generated by tests/reference/transforms_convolution.py (numpy %s, scipy %s)" % (np.__version__,
                                                                                             scipy.__version__))
