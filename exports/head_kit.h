// The head kit: what every exported head is written with.
//
// A head is a thin C-linkage function over host arrays and scalars: it reads
// its inputs, checks them in its family's order, has the host size its
// outputs, calls a core with plain pointers and counts, and reports. The kit
// gives each convention one implementation:
//
//   Form                      Template / helper         Function result
//   code-returning            CodeHead(policy, body)    the code
//   error out-parameter       ErrorOutHead(err, policy, body)
//                                                       0, or the host's status
//   value (special functions) Put / PutEach             none (void)
//   pointer-plus-status       AllGiven(p...)            the family's status
//
// Bodies are lambdas `[&](Frame &f) -> errnum` that declare their outputs on
// the frame first (f.output1D<T>, f.output2D<T>, f.scalar, f.record), then
// check, resize (f.resize) and call the core; the form applies the failure
// protocol (every declared output emptied, doubles NaN, records zeroed) in
// one place. Policies are named and compose with |:
//   kWarningsKeep     negative codes fail; a warning keeps the outputs (default)
//   kAnyCodeFails     every non-zero code fails the call
//   kHostStatus       after a failed resize the host's status is the result
//   kKeepCodeOnEntry  the error out-parameter is not cleared on entry
//
// Null pointers, one rule for every export:
//   - a null input scalar pointer reads as the family's fallback (ReadInt,
//     ReadDouble: 0 for counts and selectors, NaN for values), which the
//     family's checks then refuse or propagate like any other bad value;
//   - a null result pointer (double or record) is skipped, never written:
//     the frame ignores null scalars and records, Put and StoreIfOk skip them;
//   - pointer-plus-status exports (whose every argument is a pointer) refuse
//     a null argument or result pointer with their family's code before
//     anything is computed or written (AllGiven).
//
// Per-call-site records: CallSite<Record> (boundary/callsite.h) keeps one
// record per call site for _IDP heads (CellForm::kInstance, released by the
// family's unreserve procedure) and plain heads (CellForm::kPlain, released
// through the host's cleanup registry). Write one body that takes the
// CellForm and two thin exports.
//
// Every head file includes this header, and with it the public header
// include/analysis.h: a definition whose prototype differs from its
// declaration does not compile, and a head without a declaration is refused
// by -Werror=missing-declarations.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "analysis.h"
#include "boundary/callsite.h"
#include "boundary/frame.h"
#include "runtime/alloc.h"
#include "zm/errors.h"
#include "zm/types.h"

// Marks a function as part of the library's exported interface. Which names
// reach the dynamic symbol table is decided by exports/exports.list through
// the generated version script; this only lifts the hidden default.
#define ANALYSIS_EXPORT extern "C" __attribute__((visibility("default")))

namespace kit {

// ---------------------------------------------------------------- scalars in

// An int32 scalar passed by pointer; null reads as `fallback`.
inline int32_t ReadInt(const int32_t *p, int32_t fallback = 0) { return p != nullptr ? *p : fallback; }

// A double scalar passed by pointer; null reads as NaN (or `fallback`).
inline double ReadDouble(const double *p) { return p != nullptr ? *p : LibNaN(); }
inline double ReadDouble(const double *p, double fallback) { return p != nullptr ? *p : fallback; }

// An element count read from an int32 size word (always in range).
inline sizenum Count(int64_t c) { return static_cast<sizenum>(c); }

// True when a count computed in 64 bits from caller-supplied counts fits the
// int32 counts of the cores and of the host's size words.
constexpr bool FitsCount(int64_t c) { return c >= 0 && c <= INT32_MAX; }

// ---------------------------------------------------------------- results out

// Writes a double result through its pointer; a null pointer is skipped.
inline void Put(double *out, double value) {
    if (out != nullptr) *out = value;
}

// Writes values[i] through outs[i] for each non-null pointer.
inline void PutEach(std::initializer_list<double *> outs, const double *values) {
    int i = 0;
    for (double *o : outs) Put(o, values[i++]);
}

// Writes a record result through its pointer; a null pointer is skipped.
template <class R>
inline void PutRecord(R *out, const R &value) {
    if (out != nullptr) *out = value;
}

// Runs core(&v) and stores v through out (when given) if the core returned
// 0; returns the core's code. T is the result's type (double, complexnum,
// int32_t, a record).
template <class T, class Core>
errnum StoreIfOk(T *out, Core core) {
    T v{};
    const errnum rc = core(&v);
    if (rc == kOk && out != nullptr) *out = v;
    return rc;
}

// Runs core(&v) and stores v through out (when given) unless the core
// returned an error (warnings keep the value); returns the core's code.
template <class T, class Core>
errnum StoreUnlessError(T *out, Core core) {
    T v{};
    const errnum rc = core(&v);
    if (rc >= 0 && out != nullptr) *out = v;
    return rc;
}

// A complex result declared on the frame: both parts NaN on failure.
inline void ComplexScalar(Frame &f, complexnum *p) {
    if (p == nullptr) return;
    f.scalar(&p->re);
    f.scalar(&p->im);
}

// The older export of a pair whose newer twin returns the code: stores the
// code through the older export's error out-parameter and returns 0.
inline int32_t ForwardCode(int32_t *err, int32_t code) {
    if (err != nullptr) *err = code;
    return 0;
}

// ---------------------------------------------------------------- pointer-plus-status

// True when every pointer is non-null.
template <class... P>
constexpr bool AllGiven(const P *...p) {
    return ((p != nullptr) && ...);
}

}  // namespace kit
