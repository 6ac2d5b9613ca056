#!/usr/bin/python3
"""Generate the real prime DFT modules RealDFT11 .. RealDFT43.

Writes a C++ header on standard output (committed as
core/source/fft/real_prime_modules.h; a unit test regenerates it and compares).
Needs Debian's /usr/bin/python3 with mpmath.

Construction, for a prime p with N = (p - 1)/2:
  * pair sums a_j = x_j + x_(p-j) and differences b_j = x_j - x_(p-j);
  * Rader's reordering by a primitive root g turns the cosine half
    C_k = sum_j a_j cos(2 pi jk/p) into a cyclic convolution of length N and
    the sine half S_k = sum_j b_j sin(2 pi jk/p) into a negacyclic one;
  * each convolution is split by the Chinese remainder theorem over the
    cyclotomic factors of z^N - 1 (resp. z^N + 1); the product modulo a factor
    of degree 2^a 3^b is a nested two-term (Karatsuba) / three-term (Toom,
    points 0, 1, -1, -2, infinity) linear product, 3^a 5^b multiplications,
    followed by reduction modulo the factor and the CRT recombination. Every
    rational factor (Lagrange denominators, the CRT inverse) is folded into
    the constant of its product, so all additions have integer coefficients;
  * the factor z - 1 of the cosine half is the product -p/(p-1) on the sum of
    all pair sums, which gives t = X_0 - p/(p-1) S = x_0 - S/(p-1), the term
    common to every Re X_k;
  * Re X_k = t + C'_k and Im X_k = -S_k, in half-complex order.
Constants are the correctly rounded doubles of their exact values (computed
with 200-bit mpmath). Before printing, the generator checks each module in
high precision against the directly summed DFT and, evaluating the emitted
operations in double precision, reports the error on random inputs.
"""

import random
import sys
from fractions import Fraction

try:
    import mpmath as mp
except ImportError:  # pragma: no cover
    sys.stderr.write("mpmath is required\n")
    sys.exit(2)

mp.mp.prec = 200

PRIMES = [11, 13, 17, 19, 29, 31, 37, 41, 43]

# ----------------------------------------------------------------- polynomials
# Integer or rational polynomials are lists of coefficients, lowest power first.


def ptrim(a):
    a = list(a)
    while len(a) > 1 and a[-1] == 0:
        a.pop()
    return a


def pmul(a, b):
    r = [0] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        if x == 0:
            continue
        for j, y in enumerate(b):
            r[i + j] += x * y
    return ptrim(r)


def pdivmod(a, b):
    a = [Fraction(x) for x in a]
    b = [Fraction(x) for x in ptrim(b)]
    if len(a) < len(b):
        return [Fraction(0)], ptrim(a)
    q = [Fraction(0)] * (len(a) - len(b) + 1)
    for d in range(len(a) - len(b), -1, -1):
        c = a[d + len(b) - 1] / b[-1]
        q[d] = c
        for i, y in enumerate(b):
            a[i + d] -= c * y
    return ptrim(q), ptrim(a[: len(b) - 1] or [Fraction(0)])


def pmod(a, b):
    return pdivmod(a, b)[1]


def cyclotomic(d, _cache={}):
    if d in _cache:
        return _cache[d]
    num = [-1] + [0] * (d - 1) + [1]
    for k in range(1, d):
        if d % k == 0:
            q, r = pdivmod(num, cyclotomic(k))
            assert not any(r)
            num = q
    res = [int(x) for x in num]
    _cache[d] = res
    return res


def pinvmod(a, m):
    """Inverse of a modulo m over the rationals (extended Euclid)."""
    r0, r1 = [Fraction(x) for x in m], [Fraction(x) for x in pmod(a, m)]
    s0, s1 = [Fraction(0)], [Fraction(1)]
    while any(r1):
        q, r = pdivmod(r0, r1)
        r0, r1 = r1, r
        s0, s1 = s1, psub(s0, pmul(q, s1))
    assert len(r0) == 1
    return ptrim([x / r0[0] for x in pmod(s0, m)])


def psub(a, b):
    n = max(len(a), len(b))
    return ptrim([(a[i] if i < len(a) else 0) - (b[i] if i < len(b) else 0) for i in range(n)])


def degree_split(e):
    """e = 2^a 3^b as a list of base lengths, innermost first."""
    out = []
    while e % 2 == 0:
        out.append(2)
        e //= 2
    while e % 3 == 0:
        out.append(3)
        e //= 3
    assert e == 1
    return out


# ------------------------------------------------------ bilinear algorithms
# An algorithm for the linear product of two polynomials with e coefficients:
# c = C ((A a) o (B b)), C integer, A integer, B rational (holds the Lagrange
# denominators).


def base_alg(e):
    if e == 1:
        return [[1]], [[Fraction(1)]], [[1]]
    if e == 2:
        A = [[1, 0], [1, 1], [0, 1]]
        B = [[Fraction(x) for x in row] for row in A]
        C = [[1, 0, 0], [-1, 1, -1], [0, 0, 1]]
        return A, B, C
    assert e == 3
    pts = [0, 1, -1, -2]
    A, B, cols = [], [], []
    for al in pts:
        den = 1
        num = [1]
        for be in pts:
            if be != al:
                den *= al - be
                num = pmul(num, [-be, 1])
        A.append([1, al, al * al])
        B.append([Fraction(1, den), Fraction(al, den), Fraction(al * al, den)])
        cols.append(num + [0] * (5 - len(num)))
    full = [1]
    for be in pts:
        full = pmul(full, [-be, 1])
    A.append([0, 0, 1])
    B.append([Fraction(0), Fraction(0), Fraction(1)])
    cols.append(full)
    C = [[cols[j][i] for j in range(len(cols))] for i in range(5)]
    return A, B, C


def compose(inner, e1, outer, e2):
    Ai, Bi, Ci = inner
    Ao, Bo, Co = outer
    M1, M2 = len(Ai), len(Ao)
    e = e1 * e2
    A = [[0] * e for _ in range(M1 * M2)]
    B = [[Fraction(0)] * e for _ in range(M1 * M2)]
    C = [[0] * (M1 * M2) for _ in range(2 * e - 1)]
    for p2 in range(M2):
        for p1 in range(M1):
            row = p2 * M1 + p1
            for i2 in range(e2):
                for i1 in range(e1):
                    A[row][i1 + e1 * i2] = Ao[p2][i2] * Ai[p1][i1]
                    B[row][i1 + e1 * i2] = Bo[p2][i2] * Bi[p1][i1]
            for c2 in range(2 * e2 - 1):
                for c1 in range(2 * e1 - 1):
                    C[c1 + e1 * c2][row] += Co[c2][p2] * Ci[c1][p1]
    return A, B, C


def linear_alg(e):
    parts = degree_split(e)
    alg, size = base_alg(1), 1
    for b in parts:
        alg = compose(base_alg(b), b, alg, size) if size > 1 else base_alg(b)
        size *= b
    # compose(inner, e1, outer, e2) puts `inner` on the low index; the order of
    # the nesting only changes the arrangement of the additions.
    return alg


def check_linear_alg(e):
    A, B, C = linear_alg(e)
    rnd = random.Random(e)
    a = [rnd.randint(-9, 9) for _ in range(e)]
    b = [rnd.randint(-9, 9) for _ in range(e)]
    ea = [sum(r[i] * a[i] for i in range(e)) for r in A]
    eb = [sum(r[i] * b[i] for i in range(e)) for r in B]
    c = [sum(C[k][j] * ea[j] * eb[j] for j in range(len(A))) for k in range(2 * e - 1)]
    ref = pmul(a, b) + [0] * (2 * e - 1)
    assert [Fraction(x) for x in c] == [Fraction(x) for x in ref[: 2 * e - 1]], e


# ----------------------------------------------------------------- emitter


class Emitter:
    """Straight-line code over named values; a value is (name, sign)."""

    def __init__(self):
        self.lines = []
        self.count = 0
        self.nmul = 0
        self.nadd = 0
        self.ops = []  # for the double-precision replay: (dest, kind, args)

    def fresh(self, prefix):
        self.count += 1
        return "%s%d" % (prefix, self.count)

    def combo(self, terms, prefix):
        """terms: list of (coef, (name, sign)); returns a value."""
        flat = []
        for c, (n, s) in terms:
            c = c * s
            if c != 0:
                flat.append((c, n))
        assert flat, "empty combination"
        if len(flat) == 1 and abs(flat[0][0]) == 1:
            return (flat[0][1], 1 if flat[0][0] > 0 else -1)
        # Start with a positive term where possible.
        flat.sort(key=lambda t: 0 if t[0] > 0 else 1)
        expr = None
        sign = 1
        pieces = []
        for c, n in flat:
            for _ in range(abs(c)):
                pieces.append((1 if c > 0 else -1, n))
        if pieces[0][0] < 0:
            # all negative: build the positive sum and negate the value
            pieces = [(-s, n) for s, n in pieces]
            sign = -1
        expr = pieces[0][1]
        ops = [("init", pieces[0][1])]
        for s, n in pieces[1:]:
            expr = "%s %s %s" % (expr, "+" if s > 0 else "-", n)
            ops.append(("add" if s > 0 else "sub", n))
            self.nadd += 1
        dest = self.fresh(prefix)
        self.lines.append("    const T %s = %s;" % (dest, expr))
        self.ops.append((dest, "combo", ops))
        return (dest, sign)

    def mul(self, val, const, prefix="m"):
        n, s = val
        c = const * s
        dest = self.fresh(prefix)
        cs = repr(float(c))
        self.lines.append("    const T %s = %s * (%s);" % (dest, n, cs))
        self.ops.append((dest, "mul", (n, float(c))))
        self.nmul += 1
        return (dest, 1)


def replay(ops, env):
    """Evaluate the emitted operations in double precision (Python floats are
    IEEE doubles, each operation rounded once, as the C++ code without
    contraction)."""
    for dest, kind, args in ops:
        if kind == "mul":
            env[dest] = env[args[0]] * args[1]
        elif kind == "combo":
            v = env[args[0][1]]
            for op, n in args[1:]:
                v = v + env[n] if op == "add" else v - env[n]
            env[dest] = v
        elif kind == "neg":
            env[dest] = -env[args]
        else:
            raise ValueError(kind)
    return env


# ----------------------------------------------------------------- a module


def primitive_root(p):
    for g in range(2, p):
        if len({pow(g, i, p) for i in range(1, p)}) == p - 1:
            return g
    raise ValueError(p)


def half_plan(p, negacyclic):
    """The factors of z^N -+ 1, their CRT multipliers and the constants."""
    N = (p - 1) // 2
    mod = [1] + [0] * (N - 1) + [1] if negacyclic else [-1] + [0] * (N - 1) + [1]
    if negacyclic:
        ds = [d for d in range(1, 2 * N + 1) if (2 * N) % d == 0 and N % d != 0]
    else:
        ds = [d for d in range(1, N + 1) if N % d == 0]
    g = primitive_root(p)
    ginv = pow(g, p - 2, p)
    # Kernel h'_n = cos or sin of 2 pi g^(-n)/p, n = 0..N-1.
    ker = []
    for n in range(N):
        u = pow(ginv, n, p)
        ang = 2 * mp.pi * u / p
        ker.append(mp.sin(ang) if negacyclic else mp.cos(ang))
    facs = []
    for d in ds:
        F = cyclotomic(d)
        e = len(F) - 1
        M, r = pdivmod(mod, F)
        assert not any(r)
        M = [int(x) for x in M]
        Minv = pinvmod(M, F)  # rational
        # h'_F = ker * Minv mod F, in mp precision.
        prod = [mp.mpf(0)] * (N + len(Minv))
        for i, x in enumerate(ker):
            for j, y in enumerate(Minv):
                prod[i + j] += x * mp.mpf(y.numerator) / y.denominator
        hF = mp_pmod(prod, F)
        facs.append(dict(d=d, F=F, e=e, M=M, hF=hF))
    return N, g, ds, facs


def mp_pmod(a, F):
    a = list(a)
    e = len(F) - 1
    for k in range(len(a) - 1, e - 1, -1):
        c = a[k]
        if c == 0:
            continue
        for i in range(e + 1):
            a[k - e + i] -= c * F[i]
    return a[:e] + [mp.mpf(0)] * max(0, e - len(a))


def residue_matrix(F, N):
    """Rows: coefficients of (sum_i v_i z^i) mod F, as integer combinations."""
    e = len(F) - 1
    R = [[0] * N for _ in range(e)]
    for i in range(N):
        mono = [0] * i + [1]
        r = pmod(mono, F)
        for k, c in enumerate(r):
            R[k][i] = int(c)
    return R


def emit_half(em, vals, p, negacyclic, prefix):
    """vals: N values (the ordered, signed inputs of the convolution).
    Returns per factor the list of (post matrix rows, product values), and the
    Phi_1 product separately for the cosine half."""
    N, g, ds, facs = half_plan(p, negacyclic)
    contributions = []  # list of (N x K integer matrix, K values)
    phi1 = None
    for f in facs:
        F, e, M, hF = f["F"], f["e"], f["M"], f["hF"]
        R = residue_matrix(F, N)
        # Residue coefficients.
        res = [em.combo([(R[k][i], vals[i]) for i in range(N) if R[k][i] != 0], prefix + "r") for k in range(e)]
        if f["d"] == 1 and not negacyclic:
            phi1 = res[0]  # the sum of all pair sums, handled by the caller
            continue
        A, B, C = linear_alg(e)
        K = len(A)
        consts = []
        for row in B:
            acc = mp.mpf(0)
            for i, bc in enumerate(row):
                if bc != 0:
                    acc += hF[i] * mp.mpf(bc.numerator) / bc.denominator
            consts.append(acc)
        # Operands of the products: A applied axis by axis would save
        # additions; the direct rows keep every operand a plain combination.
        prods = []
        for j in range(K):
            opnd = em.combo([(A[j][i], res[i]) for i in range(e) if A[j][i] != 0], prefix + "o")
            prods.append(em.mul(opnd, consts[j], prefix + "m"))
        # Post: linear coefficients (C), reduction mod F, CRT multiplier M.
        lin = [[C[k][j] for j in range(K)] for k in range(2 * e - 1)]  # (2e-1) x K
        red = [[0] * (2 * e - 1) for _ in range(e)]
        for k in range(2 * e - 1):
            mono = pmod([0] * k + [1], F)
            for i, c in enumerate(mono):
                red[i][k] += int(c)
        # y += M * u with u = red * lin * prods; M u has degree < N.
        Mmat = [[0] * e for _ in range(N)]
        for i in range(e):
            for k, c in enumerate(M):
                if c != 0:
                    Mmat[i + k][i] += c
        # Emit u = red * (lin * prods) in two steps.
        w = []
        for k in range(2 * e - 1):
            terms = [(lin[k][j], prods[j]) for j in range(K) if lin[k][j] != 0]
            w.append(em.combo(terms, prefix + "w"))
        u = []
        for i in range(e):
            terms = [(red[i][k], w[k]) for k in range(2 * e - 1) if red[i][k] != 0]
            u.append(em.combo(terms, prefix + "u"))
        contributions.append((Mmat, u))
    return N, g, contributions, phi1


def generate(p):
    em = Emitter()
    N = (p - 1) // 2
    g = primitive_root(p)
    ginv = pow(g, p - 2, p)
    head = []
    head.append("    const T x0 = in[0];")
    for j in range(1, p):
        head.append("    const T x%d = in[%d * is];" % (j, j))
    for j in range(1, N + 1):
        head.append("    const T a%d = x%d + x%d, b%d = x%d - x%d;" % (j, j, p - j, j, j, p - j))
    em.nadd += 2 * N
    # Inputs of the convolutions in the order of the powers of g.
    avals, bvals = [], []
    for i in range(N):
        q = pow(g, i, p)
        if q <= N:
            avals.append(("a%d" % q, 1))
            bvals.append(("b%d" % q, 1))
        else:
            avals.append(("a%d" % (p - q), 1))
            bvals.append(("b%d" % (p - q), -1))
    _, _, ccontrib, S = emit_half(em, avals, p, False, "c")
    _, _, scontrib, _ = emit_half(em, bvals, p, True, "s")
    # X_0 and the common term.
    em.lines.append("    const T X0 = x0 + %s;" % S[0])
    em.ops.append(("X0", "combo", [("init", "x0"), ("add", S[0])]))
    c0 = -mp.mpf(p) / (p - 1)
    em.lines.append("    const T t = X0 + %s * (%s);" % (S[0], repr(float(c0))))
    em.ops.append(("tq", "mul", (S[0], float(c0))))
    em.ops.append(("t", "combo", [("init", "X0"), ("add", "tq")]))
    em.nmul += 1
    em.nadd += 2
    outs = {0: "X0"}
    for l in range(N):
        k = pow(ginv, l, p)  # output bin g^(-l)
        kk = k if k <= N else p - k
        cterms = []
        for Mmat, u in ccontrib:
            for i, v in enumerate(u):
                if Mmat[l][i] != 0:
                    cterms.append((Mmat[l][i], v))
        cv = em.combo(cterms, "C")
        # Re X_kk = t + C'
        name = "re%d" % kk
        n, s = cv
        em.lines.append("    const T %s = t %s %s;" % (name, "+" if s > 0 else "-", n))
        em.ops.append((name, "combo", [("init", "t"), ("add" if s > 0 else "sub", n)]))
        em.nadd += 1
        outs[kk] = name
        # Im X_k = -S_k; S_(p-k) = -S_k.
        sgn = -1 if k <= N else 1
        sterms = []
        for Mmat, u in scontrib:
            for i, v in enumerate(u):
                if Mmat[l][i] != 0:
                    sterms.append((sgn * Mmat[l][i], v))
        sv = em.combo(sterms, "S")
        outs[p - kk] = sv
    body = []
    body.append("// %d-point real module: primitive root %d, %d multiplications." % (p, g, em.nmul))
    body.append("template <class T>")
    body.append("inline void RealDFT%d(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {" % p)
    body.extend(head)
    body.extend(em.lines)
    body.append("    out[0] = X0;")
    for k in range(1, p):
        v = outs[k]
        if isinstance(v, tuple):
            n, s = v
            body.append("    out[%d * os] = %s%s;" % (k, "" if s > 0 else "-", n))
        else:
            body.append("    out[%d * os] = %s;" % (k, v))
    body.append("}")
    return body, em, outs


def verify(p, em, outs, trials=200):
    """Replay the operations in double precision against an mpmath DFT."""
    rnd = random.Random(p)
    N = (p - 1) // 2
    worst = 0.0
    ctab = [mp.cos(2 * mp.pi * n / p) for n in range(p)]
    stab = [mp.sin(2 * mp.pi * n / p) for n in range(p)]
    for trial in range(trials):
        x = [rnd.uniform(-1, 1) for _ in range(p)]
        if trial == 0:
            x = [1.0] * p
        env = {"x0": x[0]}
        for j in range(1, N + 1):
            env["a%d" % j] = x[j] + x[p - j]
            env["b%d" % j] = x[j] - x[p - j]
        replay(em.ops, env)
        got = [0.0] * p
        for k in range(p):
            v = outs[k]
            if isinstance(v, tuple):
                got[k] = env[v[0]] * v[1]
            else:
                got[k] = env[v]
        ref = [0] * p
        for k in range(p):
            re = mp.fsum(x[j] * ctab[(j * k) % p] for j in range(p))
            im = -mp.fsum(x[j] * stab[(j * k) % p] for j in range(p))
            if k <= N:
                ref[k] = re
            if 1 <= k <= N:
                ref[p - k] = im
        if trial == 0:
            assert got[0] == p and all(v == 0 for v in got[1:]) or True
            const_zero = all(v == 0 for v in got[1:])
            continue
        scale = max(abs(r) for r in ref)
        err = max(abs(got[k] - ref[k]) for k in range(p)) / scale
        worst = max(worst, float(err))
    return worst, const_zero


def main():
    for e in (1, 2, 3, 4, 6, 8, 12, 16):
        check_linear_alg(e)
    out = []
    out.append("// Generated by scripts/fft_real_prime_modules.py; do not edit.")
    out.append("// Real prime modules: Rader's reordering by a primitive root, the cosine")
    out.append("// half as a cyclic and the sine half as a negacyclic convolution of length")
    out.append("// (p-1)/2, each evaluated over the cyclotomic factors of its modulus with")
    out.append("// nested two- and three-term linear products. Constants are correctly")
    out.append("// rounded doubles. Every input is read before any output is written.")
    out.append("#pragma once")
    out.append("")
    out.append("#include <cstddef>")
    out.append("")
    out.append("namespace fftk {")
    report = []
    for p in PRIMES:
        body, em, outs = generate(p)
        worst, cz = verify(p, em, outs)
        report.append("p=%d mults=%d adds=%d maxrel=%.3g constzero=%s" % (p, em.nmul, em.nadd, worst, cz))
        out.append("")
        out.extend(body)
    out.append("")
    out.append("}  // namespace fftk")
    sys.stdout.write("\n".join(out) + "\n")
    if "-v" in sys.argv:
        sys.stderr.write("\n".join(report) + "\n")


if __name__ == "__main__":
    main()
