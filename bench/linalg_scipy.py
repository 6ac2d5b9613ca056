#!/usr/bin/python3
"""Times numpy/scipy on the matrices the linear-algebra benchmark wrote.

Usage: linalg_scipy.py FILE N REPS, where FILE holds two row-major N x N
float64 matrices A and B (product, LU, QR); or linalg_scipy.py svd FILE M N
NRHS REPS, where FILE holds a row-major M x N matrix A and an M x NRHS
right-hand side B (SVD by gesdd, singular values, least squares by gelsd).
Prints one line per operation: name and the best time per call in ns. Run
single-threaded (OPENBLAS_NUM_THREADS=1) on the same OpenBLAS as the
library."""
import sys
import time
import numpy as np
import scipy.linalg as sl

def best(f):
    f()
    times = []
    for _ in range(reps):
        t0 = time.perf_counter()
        f()
        times.append(time.perf_counter() - t0)
    return min(times) * 1e9

if sys.argv[1] == "svd":
    path, m, n, nrhs, reps = sys.argv[2], *map(int, sys.argv[3:7])
    data = np.fromfile(path, dtype=np.float64)
    A = data[: m * n].reshape(m, n)
    B = data[m * n:].reshape(m, nrhs)
    print("svd", best(lambda: sl.svd(A, full_matrices=False, check_finite=False, lapack_driver="gesdd")))
    print("svdvals", best(lambda: sl.svdvals(A, check_finite=False)))
    print("lstsq", best(lambda: sl.lstsq(A, B, check_finite=False, lapack_driver="gelsd")))
else:
    path, n, reps = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    data = np.fromfile(path, dtype=np.float64)
    A = data[: n * n].reshape(n, n)
    B = data[n * n:].reshape(n, n)
    print("matmul", best(lambda: np.matmul(A, B)))
    print("lu", best(lambda: sl.lu_factor(A, check_finite=False)))
    print("qr", best(lambda: sl.qr(A, check_finite=False)))
