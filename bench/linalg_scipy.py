#!/usr/bin/python3
"""Times numpy/scipy on the matrices the linear-algebra benchmark wrote.

Usage: linalg_scipy.py FILE N REPS. FILE holds two row-major N x N float64
matrices A and B. Prints one line per operation: name and the best time per
call in ns. Run single-threaded (OPENBLAS_NUM_THREADS=1) on the same OpenBLAS
as the library."""
import sys
import time
import numpy as np
import scipy.linalg as sl

path, n, reps = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = np.fromfile(path, dtype=np.float64)
A = data[: n * n].reshape(n, n)
B = data[n * n:].reshape(n, n)

def best(f):
    f()
    times = []
    for _ in range(reps):
        t0 = time.perf_counter()
        f()
        times.append(time.perf_counter() - t0)
    return min(times) * 1e9

print("matmul", best(lambda: np.matmul(A, B)))
print("lu", best(lambda: sl.lu_factor(A, check_finite=False)))
print("qr", best(lambda: sl.qr(A, check_finite=False)))
