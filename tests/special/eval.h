// The real special functions by the names of the reference tables
// (ref_special.inc, ref_sweeps.inc): EvalSpecial("Yr", {v, x}) and so on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "special/bessel.h"
#include "special/elliptic.h"
#include "special/gamma.h"
#include "special/hypergeometric.h"

// cn (0), sn (1) or dn (2) of zmEllipticJ.
inline double JacobiPart(int which, double u, double m) {
    // The slots follow the output order of zmEllipticJ, which is cn, sn, dn, so the selector is
    // simply the array index.
    double v[3];
    // All three parts are computed on each call, and the amplitude that zmEllipticJ returns is
    // dropped.
    zmEllipticJ(&v[0], &v[1], &v[2], u, m);
    // There is no range check: which must be 0, 1 or 2, or the read falls outside v.
    return v[which];
}

// Ai (0), Bi (1), Ai' (2) or Bi' (3) of zmAiry, picked by position in its output list. The values
// come before the derivatives, so the table entry "Aip" passes 2, not 1. Any other selector reads
// outside the array.
inline double AiryPart(int which, double x) {
    double v[4];
    zmAiry(x, &v[0], &v[1], &v[2], &v[3]);
    return v[which];
}

// Looks up fn by its exact, case-sensitive name and applies it to the arguments at p. The caller
// must supply as many doubles as the entry reads, from one for "Gamma" to four for "Gauss"; no
// length is passed, so a short array is read past its end.
inline double EvalSpecial(const std::string &fn, const double *p) {
    // Built once, on the first call, and then reused. Integer parameters arrive as doubles and the
    // cast cuts them toward zero, so an order of 2.9 would run as 2; they must fit int32_t.
    static const std::map<std::string, std::function<double(const double *)>> kFns = {
        {"Gamma", [](const double *q) { return GammaFn(q[0]); }},
        {"Stirling", [](const double *q) { return zmStirling(q[0]); }},
        {"LnGamma", [](const double *q) { return zmLnGamma(q[0]); }},
        {"Psi", [](const double *q) { return zmPsi(q[0]); }},
        {"Fact", [](const double *q) { return zmFact(static_cast<int32_t>(q[0])); }},
        {"LnFact", [](const double *q) { return zmLnFact(static_cast<int32_t>(q[0])); }},
        {"IncGammaP", [](const double *q) { return IncGammaP(q[0], q[1]); }},
        {"GammaC", [](const double *q) { return zmGammaC(q[0], q[1]); }},
        {"BetaFn", [](const double *q) { return BetaFn(q[0], q[1]); }},
        {"IncBeta", [](const double *q) { return IncBeta(q[0], q[1], q[2]); }},
        {"J0", [](const double *q) { return BesselJ0(q[0]); }},
        {"J1", [](const double *q) { return BesselJ1(q[0]); }},
        {"Y0", [](const double *q) { return BesselY0(q[0]); }},
        {"Y1", [](const double *q) { return BesselY1(q[0]); }},
        {"I0", [](const double *q) { return BesselI0(q[0]); }},
        {"I1", [](const double *q) { return BesselI1(q[0]); }},
        {"K0", [](const double *q) { return BesselK0(q[0]); }},
        {"K1", [](const double *q) { return BesselK1(q[0]); }},
        {"Jn", [](const double *q) { return BesselJn(static_cast<int32_t>(q[0]), q[1]); }},
        {"Yn", [](const double *q) { return BesselYn(static_cast<int32_t>(q[0]), q[1]); }},
        {"Kn", [](const double *q) { return zmBesselKn(static_cast<int32_t>(q[0]), q[1]); }},
        {"Jr", [](const double *q) { return zmBesselJr(q[0], q[1]); }},
        {"Yr", [](const double *q) { return zmBesselYr(q[0], q[1]); }},
        {"Js", [](const double *q) { return zmBesselJs(static_cast<int32_t>(q[0]), q[1]); }},
        {"Ys", [](const double *q) { return zmBesselYs(static_cast<int32_t>(q[0]), q[1]); }},
        {"Ai", [](const double *q) { return AiryPart(0, q[0]); }},
        {"Bi", [](const double *q) { return AiryPart(1, q[0]); }},
        {"Aip", [](const double *q) { return AiryPart(2, q[0]); }},
        {"Bip", [](const double *q) { return AiryPart(3, q[0]); }},
        {"Kummer", [](const double *q) { return zmKummer(q[0], q[1], q[2]); }},
        {"Tricomi", [](const double *q) { return zmTricomi(q[0], q[1], q[2]); }},
        {"BesselIr", [](const double *q) { return zmBesselIr(q[0], q[1]); }},
        {"Gauss", [](const double *q) { return zmGauss(q[0], q[1], q[2], q[3]); }},
        {"Gauss2011", [](const double *q) { return zmGauss2011(q[0], q[1], q[2], q[3]); }},
        {"JacobiCn", [](const double *q) { return JacobiPart(0, q[0], q[1]); }},
        {"JacobiDn", [](const double *q) { return JacobiPart(2, q[0], q[1]); }},
    };
    // at() throws std::out_of_range for a name not in the table, so a misspelt name cannot pass as
    // a value.
    return kFns.at(fn)(p);
}

