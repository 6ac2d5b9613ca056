"""Shared pieces of the transform reference scripts: the deterministic test
signals (exact rationals, so C++ rebuilds them bit for bit) and the compact
record of one output (sampled elements plus two weighted checksums)."""
import numpy as np

SIZES = [1, 2, 3, 5, 8, 23, 47, 53, 97, 1000, 1009, 4096]


def signal(n, seed):
    """x_j = ((7919 j + 104729 seed) mod 1009) / 1009 - 0.5, exact in float64."""
    return np.array([float((j * 7919 + seed * 104729) % 1009) / 1009.0 - 0.5 for j in range(n)])


def csignal(n, seed):
    return signal(n, seed) + 1j * signal(n, seed + 1)


def weights(L):
    w1 = np.array([float((k * 37) % 101) / 101.0 - 0.5 for k in range(L)])
    w2 = np.array([float((k * 53 + 11) % 97) / 97.0 - 0.5 for k in range(L)])
    return w1, w2


def sample_indices(L):
    if L <= 8:
        return list(range(L))
    s = {0, 1, L // 3, L // 2, L - 2, L - 1}
    return sorted(i for i in s if 0 <= i < L)


def f(v):
    return repr(float(v))


class Emitter:
    """Prints a table of cases: {kind, p[8], len, nsamp, idx, re, im, c1, c2, scale}."""

    def __init__(self, name):
        self.name = name
        self.cases = []

    def add(self, kind, params, out):
        out = np.asarray(out, dtype=complex).ravel()
        L = len(out)
        idx = sample_indices(L)
        w1, w2 = weights(L)
        c1 = np.sum(w1 * out)
        c2 = np.sum(w2 * out)
        scale = float(np.max(np.abs(out))) if L else 0.0
        p = list(params) + [0] * (8 - len(params))
        self.cases.append((kind, p, L, idx, out[idx], c1, c2, scale))

    def emit(self, header):
        print(header)
        print("namespace {")
        print("struct RefCase {")
        print("    const char *kind;")
        print("    int p[8];")
        print("    int len;     // output elements")
        print("    int nsamp;   // sampled elements (all of them when len <= 8)")
        print("    const int *idx;")
        print("    const double *re;")
        print("    const double *im;")
        print("    double c1re, c1im, c2re, c2im;  // sum w1_k out_k, sum w2_k out_k")
        print("    double scale;                   // max |out_k|")
        print("};")
        for i, (kind, p, L, idx, vals, c1, c2, scale) in enumerate(self.cases):
            print("const int k%sIdx%d[] = {%s};" % (self.name, i, ", ".join(str(v) for v in idx)))
            print("const double k%sRe%d[] = {%s};" % (self.name, i, ", ".join(f(v.real) for v in vals)))
            print("const double k%sIm%d[] = {%s};" % (self.name, i, ", ".join(f(v.imag) for v in vals)))
        print("const RefCase k%s[] = {" % self.name)
        for i, (kind, p, L, idx, vals, c1, c2, scale) in enumerate(self.cases):
            print('    {"%s", {%s}, %d, %d, k%sIdx%d, k%sRe%d, k%sIm%d, %s, %s, %s, %s, %s},' % (
                kind, ", ".join(str(v) for v in p), L, len(idx), self.name, i, self.name, i, self.name, i,
                f(c1.real), f(c1.imag), f(c2.real), f(c2.imag), f(scale)))
        print("};")
        print("}  // namespace")
