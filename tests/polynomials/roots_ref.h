// Reference root sets (mpmath at 60 digits on the float64 coefficients) and
// the set matching used to compare a computed root set with them.
#pragma once

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "zm/types.h"

namespace polytest {

struct RootRef {
    std::string name;
    std::vector<complexnum> coeffs;
    std::vector<complexnum> roots;
    std::vector<double> kappa;  // relative condition number of each root
    double numpyWorst;          // numpy.roots' worst error on the same scale
};

inline const std::vector<RootRef> &RootRefs() {
    static const std::vector<RootRef> refs = {
#include "ref_roots.inc"
    };
    return refs;
}

inline std::complex<double> C(complexnum z) { return {z.re, z.im}; }

// Coefficients (ascending) of the monic product of (x - r) over the roots.
inline std::vector<std::complex<double>> FromRoots(const std::vector<std::complex<double>> &roots) {
    std::vector<std::complex<double>> p = {1.0};
    for (const std::complex<double> &z : roots) {
        std::vector<std::complex<double>> q(p.size() + 1, 0.0);
        for (size_t i = 0; i < p.size(); ++i) {
            q[i + 1] += p[i];
            q[i] -= z * p[i];
        }
        p = q;
    }
    return p;
}

// The real parts, and the library's complex type, of coefficient arrays.
inline std::vector<double> Real(const std::vector<std::complex<double>> &p) {
    std::vector<double> r;
    for (const std::complex<double> &z : p) r.push_back(z.real());
    return r;
}
inline std::vector<complexnum> Lib(const std::vector<std::complex<double>> &p) {
    std::vector<complexnum> r;
    for (const std::complex<double> &z : p) r.push_back({z.real(), z.imag()});
    return r;
}

// Matches every reference root with the nearest computed root not yet taken
// and returns the largest error scaled by kappa * 2^-53 * max(|r|, 1e-300).
// A computed set of the wrong size gives infinity.
inline double WorstScaledError(const std::vector<complexnum> &got, const RootRef &ref) {
    if (got.size() != ref.roots.size()) return INFINITY;
    std::vector<bool> taken(got.size(), false);
    double worst = 0.0;
    for (size_t i = 0; i < ref.roots.size(); ++i) {
        size_t best = got.size();
        double bd = INFINITY;
        for (size_t j = 0; j < got.size(); ++j) {
            const double d = std::abs(C(got[j]) - C(ref.roots[i]));
            if (!taken[j] && d < bd) {
                bd = d;
                best = j;
            }
        }
        if (best == got.size()) return INFINITY;
        taken[best] = true;
        const double scale = ref.kappa[i] * 0x1p-53 * std::max(std::abs(C(ref.roots[i])), 1e-300);
        worst = std::max(worst, bd / scale);
    }
    return worst;
}

}  // namespace polytest
