#!/usr/bin/python3
"""Generator of the prime-size DFT modules of the FFT engine.

Writes straight-line C++ templates (value type T) for the DFT of a prime size p,
built as follows. With N = (p-1)/2, the pair sums a_j = x_j + x_(p-j) and
differences b_j = x_j - x_(p-j), j = 1..N:

  X_0 = x_0 + (a_1 + ... + a_N)
  X_k = m0 + C'_k - i S_k,   X_(p-k) = m0 + C'_k + i S_k,   k = 1..N

where m0 = X_0 - p/(p-1) (a_1 + ... + a_N). Ordered by the powers of a
primitive root g (Rader), the cosine half C_k = sum_j a_j cos(2 pi jk/p) is a
cyclic convolution of length N and the sine half S_k = sum_j b_j sin(2 pi jk/p)
a negacyclic one. Each convolution is evaluated by the Chinese remainder
theorem over the cyclotomic factors of z^N - 1 (resp. z^N + 1): the product
modulo a factor of degree d = 2^a 3^b is a nested bilinear product (two-term
Karatsuba splits and three-term Toom splits) with 3^a 5^b multiplications.
All rational numbers of the interpolation and of the CRT reconstruction are
moved onto the fixed operand by the transposition of the bilinear algorithm
(y = J A^T (A x . C^T J h), A and the post-additions integer), so that every
multiplication is one real constant times a small-integer combination of the
inputs, and every constant belongs to exactly one product. The factor z - 1
yields -p/(p-1) on the sum of the pair sums (added to the finished X_0 to give
m0); the factor z + 1 yields +-sqrt(p)/(p-1) on the Legendre-weighted sum of
the pair sums (p = 1 mod 4) or differences (p = 3 mod 4).

Constants are computed with mpmath at 60 digits and written as correctly
rounded doubles. The generator checks each module against a direct DFT (exact
rational algebra for the structure, mpmath for the values) before writing it.

Usage (always with Debian's /usr/bin/python3, which has mpmath):
  fft_prime_modules.py                  complex modules CxDFTpT, p = 11..43, on stdout
  fft_prime_modules.py --real           real modules RealDFTpT (half-complex output:
                                        out[0] = X_0, out[k] = Re X_k, out[p-k] = Im X_k)
  fft_prime_modules.py --primes 7,11    other primes (any odd prime >= 3)
  fft_prime_modules.py --out FILE       write to FILE instead of stdout
  fft_prime_modules.py --counts         print, per prime, the multiplications per
                                        factor and half and the real operation
                                        counts, instead of the code

The committed output is core/source/fft/cx_prime_modules_t.h; a unit test
regenerates it and fails if it differs.
"""

import argparse
import sys
from fractions import Fraction

try:
    import mpmath
except ImportError:  # pragma: no cover
    sys.stderr.write("fft_prime_modules.py needs mpmath (run it with /usr/bin/python3)\n")
    sys.exit(3)

mpmath.mp.dps = 60

DEFAULT_PRIMES = [11, 13, 17, 19, 29, 31, 37, 41, 43]


# ----------------------------------------------------------------- polynomials
# Lists of coefficients, lowest power first.

def ptrim(a):
    a = list(a)
    while len(a) > 1 and a[-1] == 0:
        a.pop()
    return a


def pmul(a, b):
    out = [0] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        if x:
            for j, y in enumerate(b):
                out[i + j] += x * y
    return ptrim(out)


def psub(a, b):
    n = max(len(a), len(b))
    return ptrim([(a[i] if i < len(a) else 0) - (b[i] if i < len(b) else 0) for i in range(n)])


def pdivmod(a, b):
    a = [Fraction(x) for x in a]
    b = ptrim(b)
    q = [Fraction(0)] * max(1, len(a) - len(b) + 1)
    while len(ptrim(a)) >= len(b) and any(a):
        a = ptrim(a)
        if len(a) < len(b):
            break
        c = a[-1] / b[-1]
        s = len(a) - len(b)
        q[s] = c
        for i, y in enumerate(b):
            a[s + i] -= c * y
        a = ptrim(a)
        if len(a) == 1 and len(b) == 1:
            break
    return ptrim(q), ptrim(a)


def pmod(a, b):
    return pdivmod(a, b)[1]


_cyclo = {}


def cyclotomic(d):
    if d not in _cyclo:
        num = [-1] + [0] * (d - 1) + [1]
        for e in range(1, d):
            if d % e == 0:
                num, r = pdivmod(num, cyclotomic(e))
                assert not any(r)
        _cyclo[d] = [int(x) for x in num]
    return _cyclo[d]


def pinvmod(a, m):
    """Inverse of a modulo m over the rationals (extended Euclid)."""
    r0, r1 = [Fraction(x) for x in m], [Fraction(x) for x in pmod(a, m)]
    s0, s1 = [Fraction(0)], [Fraction(1)]
    while any(r1):
        q, r = pdivmod(r0, r1)
        r0, r1 = r1, r
        s0, s1 = s1, psub(s0, pmul(q, s1))
    assert len(r0) == 1 and r0[0] != 0
    return ptrim(pmod([x / r0[0] for x in s0], m))


# ----------------------------------------------------------------- linear algebra

def matmul(a, b):
    n, k, m = len(a), len(b), len(b[0])
    return [[sum(a[i][t] * b[t][j] for t in range(k) if a[i][t]) for j in range(m)] for i in range(n)]


def transpose(a):
    return [list(r) for r in zip(*a)]


def matinv(a):
    n = len(a)
    m = [[Fraction(x) for x in row] + [Fraction(int(i == j)) for j in range(n)] for i, row in enumerate(a)]
    for c in range(n):
        p = next(r for r in range(c, n) if m[r][c] != 0)
        m[c], m[p] = m[p], m[c]
        pv = m[c][c]
        m[c] = [x / pv for x in m[c]]
        for r in range(n):
            if r != c and m[r][c] != 0:
                f = m[r][c]
                m[r] = [x - f * y for x, y in zip(m[r], m[c])]
    return [row[n:] for row in m]


# ----------------------------------------------------------------- bilinear pieces

# One-dimensional linear-convolution algorithms: evaluation points of the
# operands (rows on the coefficients) and of the product. 'inf' is the leading
# coefficient.
SPLITS = {
    2: [0, 1, 'inf'],                 # Karatsuba: u0 v0, (u0+u1)(v0+v1), u1 v1
    3: [0, 1, -1, -2, 'inf'],         # Toom-3
}


def eval_rows(points, ncoef):
    rows = []
    for pt in points:
        if pt == 'inf':
            rows.append([0] * (ncoef - 1) + [1])
        else:
            rows.append([pt ** i for i in range(ncoef)])
    return rows


def split_plan(n):
    """Radices (innermost first) of the nested product of degree-n operands."""
    plan = []
    while n % 2 == 0:
        plan.append(2)
        n //= 2
    while n % 3 == 0:
        plan.append(3)
        n //= 3
    assert n == 1, "factor degree must be 2^a 3^b"
    return plan


# Additions of one 1-D evaluation and of its transpose (products -> coefficients).
PLAN_COST = {2: 1 + 2, 3: 5 + 7}


def best_plan(n):
    """Order of the nested splits (innermost first) with the fewest additions."""
    import itertools
    best = None
    for plan in sorted(set(itertools.permutations(split_plan(n)))):
        cost = 0
        for k, r in enumerate(plan):
            count = 1
            for i, q in enumerate(plan):
                if i < k:
                    count *= len(SPLITS[q])
                elif i > k:
                    count *= q
            cost += count * PLAN_COST[r]
        if best is None or cost < best[0]:
            best = (cost, list(plan))
    return best[1]


def kron_index(idx, radices):
    """Mixed-radix flat index, first radix innermost."""
    flat, mul = 0, 1
    for i, r in zip(idx, radices):
        flat += i * mul
        mul *= r
    return flat


def all_indices(radices):
    if not radices:
        yield ()
        return
    for rest in all_indices(radices[1:]):
        for i in range(radices[0]):
            yield (i,) + rest


class NestedProduct:
    """Linear convolution of two degree-n operands with prod M(d_k) products."""

    def __init__(self, n):
        self.n = n
        self.plan = best_plan(n)
        self.E1 = [eval_rows(SPLITS[r], r) for r in self.plan]                # M x d
        self.V1inv = [matinv(eval_rows(SPLITS[r], 2 * r - 1)) for r in self.plan]  # (2d-1) x M
        self.m = 1
        for r in self.plan:
            self.m *= len(SPLITS[r])

    def E(self):
        """m x n evaluation matrix (Kronecker product of the 1-D ones)."""
        ms = [len(SPLITS[r]) for r in self.plan]
        rows = []
        for pidx in all_indices(ms):
            row = [0] * self.n
            for cidx in all_indices(self.plan):
                v = 1
                for k, (p, c) in enumerate(zip(pidx, cidx)):
                    v *= self.E1[k][p][c]
                row[kron_index(cidx, self.plan)] = v
            rows.append(row)
        return rows

    def interp(self):
        """(2n-1) x m: products -> coefficients of the full product."""
        ms = [len(SPLITS[r]) for r in self.plan]
        ws = [2 * r - 1 for r in self.plan]
        out = [[Fraction(0)] * self.m for _ in range(2 * self.n - 1)]
        for widx in all_indices(ws):
            # exponent of z: j1 + d1 (j2 + d2 j3 ...)
            e, mul = 0, 1
            for j, r in zip(widx, self.plan):
                e += j * mul
                mul *= r
            for pidx in all_indices(ms):
                v = Fraction(1)
                for k, (j, p) in enumerate(zip(widx, pidx)):
                    v *= self.V1inv[k][j][p]
                out[e][kron_index(pidx, ms)] += v
        return out


# ----------------------------------------------------------------- one convolution half

def primitive_root(p):
    for g in range(2, p):
        if len({pow(g, i, p) for i in range(1, p)}) == p - 1:
            return g
    raise ValueError(p)


class Half:
    """Cyclic (sign=-1: z^N - 1) or negacyclic (sign=+1: z^N + 1) convolution
    y = h * x of length N, as y = J A^T (A x . c)."""

    def __init__(self, N, sign, h):
        self.N, self.sign = N, sign
        modulus = [sign] + [0] * (N - 1) + [1]
        if sign == -1:
            ds = [d for d in range(1, N + 1) if N % d == 0]
        else:
            ds = [d for d in range(1, 2 * N + 1) if (2 * N) % d == 0 and N % d != 0]
        self.factors = []
        for d in ds:
            f = cyclotomic(d)
            n = len(f) - 1
            R = [[0] * N for _ in range(n)]
            for i in range(N):
                zi = pmod([0] * i + [1], f)
                for t, c in enumerate(zi):
                    assert c == int(c)
                    R[t][i] = int(c)
            prod = NestedProduct(n) if n > 1 else None
            E = prod.E() if prod else [[1]]
            interp = prod.interp() if prod else [[Fraction(1)]]
            # Reduction of the full product mod f.
            Red = [[Fraction(0)] * (2 * n - 1) for _ in range(n)]
            for e in range(2 * n - 1):
                ze = pmod([0] * e + [1], f)
                for t, c in enumerate(ze):
                    Red[t][e] = Fraction(c)
            # CRT injection u -> u e_f mod modulus, e_f = g (g^-1 mod f), g = modulus/f.
            g, r = pdivmod(modulus, f)
            assert not any(r)
            ef = pmul(g, pinvmod(g, f))
            Inj = [[Fraction(0)] * n for _ in range(N)]
            for t in range(n):
                col = pmod(pmul([0] * t + [1], ef), modulus)
                for i, c in enumerate(col):
                    Inj[i][t] = c
            C = matmul(matmul(Inj, Red), interp)  # N x m
            A = matmul(E, R)                        # m x N
            self.factors.append(dict(d=d, n=n, R=R, prod=prod, E=E, C=C, A=A))
        self._verify_exact()
        # Constants c = C^T J h.
        Jh = self.apply_J(h)
        for f in self.factors:
            f['c'] = [mpmath.fsum(f['C'][i][k] * Jh[i] for i in range(N) if f['C'][i][k]) for k in range(len(f['E']))]

    def apply_J(self, v):
        N = self.N
        if self.sign == -1:
            return [v[(-l) % N] for l in range(N)]
        return [v[0]] + [-v[N - l] for l in range(1, N)]

    def direct(self, x, h):
        N = self.N
        y = [0] * N
        for i in range(N):
            for n in range(N):
                l = i + n
                s = 1
                if l >= N:
                    l -= N
                    s = -self.sign
                y[l] += s * x[i] * h[n]
        return y

    def transposed(self, x, h):
        """y = J A^T (A x . C^T J h), exactly."""
        Jh = self.apply_J(h)
        N = self.N
        w = [0] * N
        for f in self.factors:
            m = len(f['E'])
            ax = [sum(f['A'][k][i] * x[i] for i in range(N)) for k in range(m)]
            c = [sum(f['C'][i][k] * Jh[i] for i in range(N)) for k in range(m)]
            for i in range(N):
                w[i] += sum(f['A'][k][i] * ax[k] * c[k] for k in range(m))
        return self.apply_J(w)

    def _verify_exact(self):
        import random
        rnd = random.Random(12345)
        for _ in range(2):
            x = [Fraction(rnd.randint(-9, 9)) for _ in range(self.N)]
            h = [Fraction(rnd.randint(-9, 9)) for _ in range(self.N)]
            assert self.transposed(x, h) == self.direct(x, h), "bilinear algorithm is wrong"

    def counts(self):
        return [(f['d'], len(f['E'])) for f in self.factors]

    def check_pre(self, L, outs):
        """The pre-addition program must compute A x (integer check)."""
        import random
        rnd = random.Random(99)
        x = [rnd.randint(-50, 50) for _ in range(self.N)]
        val = list(x)
        for kind, A, B in L.ops:
            val.append(val[A] + val[B] if kind == '+' else val[A] - val[B])
        for f, o in zip(self.factors, outs):
            want = [sum(f['A'][k][i] * x[i] for i in range(self.N)) for k in range(len(f['E']))]
            got = [0 if r is None else r[1] * val[r[0]] for r in o]
            assert got == want, "pre-additions do not compute A x"


# ----------------------------------------------------------------- straight-line program

class Prog:
    """Straight-line program on values (complex or real), with operation counts."""

    def __init__(self):
        self.lines = []
        self.cache = {}
        self.nvar = 0
        self.adds = 0
        self.mults = 0
        self.consts = []

    def _new(self, expr, key):
        if key is not None and key in self.cache:
            return self.cache[key]
        name = 'v%d' % self.nvar
        self.nvar += 1
        self.lines.append((name, expr))
        if key is not None:
            self.cache[key] = name
        return name

    def named(self, name, expr):
        self.lines.append((name, expr))
        return name

    def add(self, a, b):
        self.adds += 1
        return self._new('%s + %s' % (a, b), ('+', a, b))

    def sub(self, a, b):
        self.adds += 1
        return self._new('%s - %s' % (a, b), ('-', a, b))

    def neg(self, a):
        return self._new('-%s' % a, ('neg', a))

    def mul(self, a, c):
        self.mults += 1
        self.consts.append(c)
        return self._new('%s * %s' % (a, c_literal(c)), None)

    def lincomb(self, terms):
        """Sum of integer multiples of values, by additions only. Returns
        (name, negated) where negated says the value is the negative of the
        combination (to avoid a sign change), or (None, False) for zero."""
        terms = [(c, v) for c, v in terms if c != 0]
        if not terms:
            return None, False
        pos = [(c, v) for c, v in terms if c > 0]
        neg = [(-c, v) for c, v in terms if c < 0]
        negated = False
        if not pos:
            pos, neg, negated = neg, [], True

        def mult(c, v):
            # c*v by doublings and additions: every step exact except the last addition.
            result = None
            power = v
            while True:
                if c & 1:
                    result = power if result is None else self.add(result, power)
                c >>= 1
                if not c:
                    return result
                power = self.add(power, power)

        acc = None
        for c, v in pos:
            t = mult(c, v)
            acc = t if acc is None else self.add(acc, t)
        for c, v in neg:
            if c == 1:
                acc = self.sub(acc, v)
            else:
                acc = self.sub(acc, mult(c, v))
        return acc, negated


def c_literal(c):
    s = repr(float(c))
    if 'e' not in s and '.' not in s and 'inf' not in s and 'nan' not in s:
        s += '.0'
    return s


# ----------------------------------------------------------------- the module

class Module:
    def __init__(self, p):
        self.p = p
        N = self.N = (p - 1) // 2
        g = self.g = primitive_root(p)
        ginv = pow(g, p - 2, p)
        self.pair = lambda q: min(q, p - q)
        # Cosine half: A_i = a_pi(g^-i); h_n = cos(2 pi g^n/p).
        self.in_cos = [self.pair(pow(ginv, i, p)) for i in range(N)]
        hc = [mpmath.cos(2 * mpmath.pi * pow(g, n, p) / p) for n in range(N)]
        # Sine half: B_i = b~(g^-i), b~(q) = b_q (q <= N) or -b_(p-q); h_n = sin(2 pi g^n/p).
        self.in_sin = []
        for i in range(N):
            q = pow(ginv, i, p)
            self.in_sin.append((q, 1) if q <= N else (p - q, -1))
        hs = [mpmath.sin(2 * mpmath.pi * pow(g, n, p) / p) for n in range(N)]
        self.cos = Half(N, -1, hc)
        self.sin = Half(N, +1, hs)
        # Outputs: y_l of the cosine half is C_pi(g^l); of the sine half S(g^l),
        # S odd: S_q (q <= N) or -S_(p-q).
        self.out_cos = [self.pair(pow(g, l, p)) for l in range(N)]
        self.out_sin = []
        for l in range(N):
            q = pow(g, l, p)
            self.out_sin.append((q, 1) if q <= N else (p - q, -1))

    def build(self, real):
        p, N = self.p, self.N
        P = Prog()
        for j in range(p):
            P.named('x%d' % j, ('load', j))
        a = {}
        b = {}
        for j in range(1, N + 1):
            a[j] = P.add('x%d' % j, 'x%d' % (p - j))
            b[j] = P.sub('x%d' % j, 'x%d' % (p - j))
        # Cosine half on A_i = a_pi(g^-i), sine half on the signed B_i.
        Ain = [(a[j], 1) for j in self.in_cos]
        Bin = [(b[q], s) for q, s in self.in_sin]
        ycos, S = self.emit_half(P, self.cos, Ain, cosine=True)
        # X_0 = x_0 + S; the factor z - 1 gives m0 = X_0 - p/(p-1) S.
        X0 = P.add('x0', S[0]) if S[1] > 0 else P.sub('x0', S[0])
        m0 = P.mul(S[0], S[1] * (-mpmath.mpf(p) / (p - 1)))
        m0 = P.add(X0, m0)
        ysin, _ = self.emit_half(P, self.sin, Bin, cosine=False)
        Cp = {}
        for l in range(N):
            Cp[self.out_cos[l]] = ycos[l]
        Sv = {}
        for l in range(N):
            q, s = self.out_sin[l]
            name, t = ysin[l]
            Sv[q] = (name, s * t)
        U = {}
        for k in range(1, N + 1):
            U[k] = combine(P, (m0, 1), Cp[k])[0] if Cp[k] is not None else m0
        self.prog = P
        self.X0, self.m0, self.Cp, self.Sv, self.U = X0, m0, Cp, Sv, U
        return P

    def emit_half(self, P, half, xin, cosine):
        """Emits y = J A^T (A x . c) for one half; xin[i] = (value, sign).
        Returns the N outputs as signed values and, for the cosine half, the
        residue modulo z - 1 (the sum S) whose product becomes m0."""
        N = half.N
        L, outs = build_pre(half)
        # Pre-additions.
        val = list(xin)
        for kind, A, B in L.ops:
            ra, rb = val[A], val[B]
            val.append(combine(P, ra, rb if kind == '+' else neg_ref(rb)))
        adj_in = {}
        S = None
        for fi, f in enumerate(half.factors):
            for k, ref in enumerate(outs[fi]):
                if ref is None:
                    continue
                node, s = ref
                if cosine and f['d'] == 1:
                    name, t = val[node]
                    S = (name, s * t)
                    continue
                c = f['c'][k]
                if f['d'] == 2:
                    # The factor z + 1: +-sqrt(p)/(p-1) on the Legendre-weighted sum.
                    assert abs(abs(c) - mpmath.sqrt(self.p) / (self.p - 1)) < mpmath.mpf(10) ** -50
                name, t = val[node]
                prod = P.mul(name, c * s * t)
                contribute(P, adj_in, node, (prod, s))
        # Post-additions: the transposed program, in reverse.
        for idx in reversed(range(len(L.ops))):
            node = N + idx
            if node not in adj_in:
                continue
            kind, A, B = L.ops[idx]
            r = adj_in[node]
            contribute(P, adj_in, A, r)
            contribute(P, adj_in, B, r if kind == '+' else neg_ref(r))
        w = [adj_in.get(i) for i in range(N)]
        if half.sign == -1:
            y = [w[(-l) % N] for l in range(N)]
        else:
            y = [w[0]] + [neg_ref(w[N - l]) for l in range(1, N)]
        return y, S


def neg_ref(r):
    return None if r is None else (r[0], -r[1])


def combine(P, r1, r2):
    """Signed sum of two signed values in the program P."""
    if r1 is None:
        return r2
    if r2 is None:
        return r1
    (n1, s1), (n2, s2) = r1, r2
    if s1 == s2:
        return (P.add(n1, n2), s1)
    if s1 > 0:
        return (P.sub(n1, n2), 1)
    return (P.sub(n2, n1), 1)


def contribute(P, adj, node, r):
    adj[node] = combine(P, adj.get(node), r)


class LinProg:
    """Linear straight-line program: node = A + B or A - B; nodes 0..nin-1 are
    the inputs. Values are signed references (node, +-1)."""

    def __init__(self, nin):
        self.nin = nin
        self.ops = []
        self.cache = {}

    def _op(self, kind, A, B):
        key = (kind, A, B) if kind == '-' else ('+', min(A, B), max(A, B))
        if key not in self.cache:
            self.ops.append(key)
            self.cache[key] = self.nin + len(self.ops) - 1
        return self.cache[key]

    def add(self, r1, r2):
        if r1 is None:
            return r2
        if r2 is None:
            return r1
        (n1, s1), (n2, s2) = r1, r2
        if s1 == s2:
            return (self._op('+', n1, n2), s1)
        if s1 > 0:
            return (self._op('-', n1, n2), 1)
        return (self._op('-', n2, n1), 1)

    def sub(self, r1, r2):
        return self.add(r1, neg_ref(r2))

    def times(self, c, r):
        """c*r by doublings and additions."""
        if r is None or c == 0:
            return None
        sgn = 1 if c > 0 else -1
        c = abs(c)
        result, power = None, r
        while True:
            if c & 1:
                result = self.add(result, power)
            c >>= 1
            if not c:
                break
            power = self.add(power, power)
        return (result[0], result[1] * sgn)

    def lincomb(self, terms):
        acc = None
        # Unit coefficients first, so that doublings stay on single values.
        for c, r in sorted(terms, key=lambda t: abs(t[0])):
            if c and r is not None:
                acc = self.add(acc, self.times(c, r))
        return acc


def eval_k2(L, u):
    return [u[0], L.add(u[0], u[1]), u[1]]


def eval_t3(L, u):
    # Points 0, 1, -1, -2, infinity: u0, u0+u1+u2, u0-u1+u2, u0-2u1+4u2, u2.
    t = L.add(u[0], u[2])
    e1 = L.add(t, u[1])
    em1 = L.sub(t, u[1])
    q = L.add(em1, u[2])
    em2 = L.sub(L.add(q, q), u[0])
    return [u[0], e1, em1, em2, u[2]]


EVAL_1D = {2: eval_k2, 3: eval_t3}


def reduction_matrix(Q, Q1):
    """Rows: coefficients of (z^i mod Q1) for i < deg Q."""
    n1 = len(Q1) - 1
    M = [[0] * (len(Q) - 1) for _ in range(n1)]
    for i in range(len(Q) - 1):
        for t, c in enumerate(pmod([0] * i + [1], Q1)):
            assert c == int(c)
            M[t][i] = int(c)
    return M


def lincomb_cost(row):
    terms = [abs(c) for c in row if c]
    if not terms:
        return 0
    return len(terms) - 1 + sum((c.bit_length() - 1) + (bin(c).count('1') - 1) for c in terms)


def build_pre(half):
    """The pre-addition program A x of a half: a tree of reductions over the
    cyclotomic factors (each split chosen to minimise additions), then the
    nested evaluation of each residue. Returns (program, outputs per factor)."""
    N = half.N
    polys = [cyclotomic(f['d']) for f in half.factors]
    nf = len(polys)
    full = (1 << nf) - 1

    def poly_of(mask):
        q = [1]
        for i in range(nf):
            if mask >> i & 1:
                q = pmul(q, polys[i])
        return q

    memo = {}

    def best(mask):
        """Minimal addition cost of reducing from the residue mod poly_of(mask) to each factor in it."""
        if mask in memo:
            return memo[mask]
        if mask & (mask - 1) == 0:
            memo[mask] = (0, None)
            return memo[mask]
        Q = poly_of(mask)
        low = mask & -mask
        choice = None
        sub = (mask - 1) & mask
        while sub:
            if sub & low and sub != mask:
                other = mask ^ sub
                c = 0
                for part in (sub, other):
                    c += sum(lincomb_cost(r) for r in reduction_matrix(Q, poly_of(part))) + best(part)[0]
                if choice is None or c < choice[0]:
                    choice = (c, (sub, other))
            sub = (sub - 1) & mask
        memo[mask] = choice
        return choice

    L = LinProg(N)
    residues = {}

    def reduce(mask, coeffs):
        if mask & (mask - 1) == 0:
            residues[mask.bit_length() - 1] = coeffs
            return
        Q = poly_of(mask)
        for part in best(mask)[1]:
            M = reduction_matrix(Q, poly_of(part))
            reduce(part, [L.lincomb(list(zip(row, coeffs))) for row in M])

    reduce(full, [(i, 1) for i in range(N)])
    outs = []
    for fi, f in enumerate(half.factors):
        r = residues[fi]
        if f['prod'] is None:
            outs.append(r)
            continue
        outs.append(nested_eval(L, f['prod'], r))
        assert len(outs[-1]) == len(f['E'])
    half.check_pre(L, outs)
    return L, outs


def nested_eval(L, prod, r):
    arr = list(r)
    shape = list(prod.plan)  # current extents, innermost first
    for k, rad in enumerate(prod.plan):
        npts = len(SPLITS[rad])
        newshape = shape[:]
        newshape[k] = npts
        size = 1
        for x in newshape:
            size *= x
        out = [None] * size
        for idx in all_indices([s if i != k else 1 for i, s in enumerate(shape)]):
            vec = [arr[kron_index(idx[:k] + (c,) + idx[k + 1:], shape)] for c in range(rad)]
            res = EVAL_1D[rad](L, vec)
            for pnt in range(npts):
                out[kron_index(idx[:k] + (pnt,) + idx[k + 1:], newshape)] = res[pnt]
        arr, shape = out, newshape
    return arr


# ----------------------------------------------------------------- emission

def emit_module(mod, real):
    p = mod.p
    P = mod.build(real)
    ty = 'T' if real else 'Cx<T>'
    lines = []
    name = ('RealDFT%dT' % p) if real else ('CxDFT%dT' % p)
    lines.append('// %d points: primitive root %d; cosine half %s, sine half %s.' % (
        p, mod.g, ' + '.join('Phi%d: %d' % c for c in mod.cos.counts()),
        ' + '.join('Phi%d: %d' % c for c in mod.sin.counts())))
    lines.append('// %d real multiplications, %d real additions.' % op_counts(mod, P, real))
    lines.append('template <class T>')
    if real:
        lines.append('inline void %s(const T *x, T *y, ptrdiff_t is, ptrdiff_t os) {' % name)
    else:
        lines.append('inline void %s(const T *xr, const T *xi, T *yr, T *yi, ptrdiff_t is, ptrdiff_t os) {' % name)
    for var, expr in P.lines:
        if isinstance(expr, tuple) and expr[0] == 'load':
            j = expr[1]
            idx = '0' if j == 0 else ('is' if j == 1 else '%d * is' % j)
            if real:
                lines.append('  const T %s = x[%s];' % (var, idx))
            else:
                lines.append('  const Cx<T> %s = Load(xr, xi, %s);' % (var, idx))
        else:
            lines.append('  const %s %s = %s;' % (ty, var, expr))

    def oidx(k):
        return '0' if k == 0 else ('os' if k == 1 else '%d * os' % k)

    if real:
        lines.append('  y[0] = %s;' % mod.X0)
        for k in range(1, mod.N + 1):
            lines.append('  y[%s] = %s;' % (oidx(k), mod.U[k]))
        for k in range(1, mod.N + 1):
            s, sg = mod.Sv[k]
            # Im X_k = -S_k.
            lines.append('  y[%s] = %s;' % (oidx(p - k), s if sg < 0 else '-' + s))
    else:
        lines.append('  Store(yr, yi, 0, %s);' % mod.X0)
        for k in range(1, mod.N + 1):
            s, sg = mod.Sv[k]
            lo, hi = ('SubI', 'AddI') if sg > 0 else ('AddI', 'SubI')
            lines.append('  Store(yr, yi, %s, %s(%s, %s));' % (oidx(k), lo, mod.U[k], s))
            lines.append('  Store(yr, yi, %s, %s(%s, %s));' % (oidx(p - k), hi, mod.U[k], s))
    lines.append('}')
    return '\n'.join(lines)


def op_counts(mod, P, real):
    """Real multiplications and additions of one transform."""
    if real:
        return P.mults, P.adds
    # Complex: each value operation is two real ones; the 2N pair outputs
    # take two real additions each.
    return 2 * P.mults, 2 * P.adds + 4 * mod.N


def verify(mod, real):
    """Runs the program in high precision against a direct DFT."""
    import random
    rnd = random.Random(7)
    p = mod.p
    x = [mpmath.mpc(rnd.uniform(-1, 1), 0 if real else rnd.uniform(-1, 1)) for _ in range(p)]
    env = {}
    for var, expr in mod.prog.lines:
        if isinstance(expr, tuple):
            env[var] = x[expr[1]]
            continue
        toks = expr.split()
        if len(toks) == 1:
            env[var] = -env[toks[0][1:]]
        elif toks[1] == '+':
            env[var] = env[toks[0]] + env[toks[2]]
        elif toks[1] == '-':
            env[var] = env[toks[0]] - env[toks[2]]
        else:
            env[var] = env[toks[0]] * mpmath.mpf(toks[2])
    X = {0: env[mod.X0]}
    for k in range(1, mod.N + 1):
        s, sg = mod.Sv[k]
        Sk = sg * env[s]
        X[k] = env[mod.U[k]] - 1j * Sk
        X[p - k] = env[mod.U[k]] + 1j * Sk
    err = 0
    for k in range(p):
        ref = mpmath.fsum(x[j] * mpmath.expjpi(-2 * mpmath.mpf(j * k) / p) for j in range(p))
        err = max(err, abs(X[k] - ref))
    assert err < 1e-13, (p, err)


HEADER = """\
// Prime-size DFT modules of {p_list} points, {what}.
// Generated by tools/fft_prime_modules.py{args}: do not edit; regenerate with
//   /usr/bin/python3 tools/fft_prime_modules.py{args} --out {out}
//
// Each module is one straight-line block: pair sums and differences, the
// cosine half (cyclic convolution) and the sine half (negacyclic convolution)
// in the order of the powers of a primitive root, each evaluated over the
// cyclotomic factors of its modulus with nested Karatsuba and Toom-3
// products; every constant is a correctly rounded double and multiplies
// exactly one combination. {contract}
#pragma once

#include <cstddef>

{include}namespace fftk {{

using std::ptrdiff_t;
"""


def generate(primes, real):
    mods = []
    for p in primes:
        m = Module(p)
        m.build(real)
        verify(m, real)
        mods.append(m)
    args = ' --real' if real else ''
    if primes != DEFAULT_PRIMES:
        args += ' --primes ' + ','.join(map(str, primes))
    out = 'core/source/fft/real_prime_modules_t.h' if real else 'core/source/fft/cx_prime_modules_t.h'
    contract = ('Half-complex output: y[0] = X_0, y[k] = Re X_k, y[p-k] = Im X_k; all\n'
                '// inputs are read before any output is written.' if real else
                'Every input is read before any output is\n// written, so equal arrays and strides work in place.')
    text = HEADER.format(p_list=', '.join(map(str, primes)),
                         what='real input' if real else 'complex split data',
                         args=args, out=out, contract=contract,
                         include='' if real else '#include "fft/cx_kernel_ops.h"\n\n')
    body = [emit_module(m, real) for m in mods]
    return text + '\n' + '\n\n'.join(body) + '\n\n}  // namespace fftk\n'


def counts_table(primes, real):
    rows = []
    for p in primes:
        m = Module(p)
        P = m.build(real)
        cos = ', '.join('Phi%d:%d' % c for c in m.cos.counts())
        sin = ', '.join('Phi%d:%d' % c for c in m.sin.counts())
        mu, ad = op_counts(m, P, real)
        rows.append('%d | %d | %s | %d | %s | %d | %d | %d' % (
            p, m.N, cos, sum(c for _, c in m.cos.counts()), sin, sum(c for _, c in m.sin.counts()), mu, ad))
    return 'p | N | cosine factors:products | products | sine factors:products | products | real mult | real add\n' + \
        '\n'.join(rows) + '\n'


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--real', action='store_true', help='real-input modules (half-complex output)')
    ap.add_argument('--primes', default=None, help='comma-separated odd primes (default 11..43)')
    ap.add_argument('--out', default=None, help='output file (default stdout)')
    ap.add_argument('--counts', action='store_true', help='print multiplication counts instead of code')
    a = ap.parse_args()
    primes = DEFAULT_PRIMES if a.primes is None else [int(s) for s in a.primes.split(',')]
    for p in primes:
        if p < 3 or any(p % d == 0 for d in range(2, p)):
            ap.error('not an odd prime: %d' % p)
    text = counts_table(primes, a.real) if a.counts else generate(primes, a.real)
    if a.out:
        with open(a.out, 'w') as fh:
            fh.write(text)
    else:
        sys.stdout.write(text)


if __name__ == '__main__':
    main()
