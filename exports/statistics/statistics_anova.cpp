// Heads of the analysis of variance. Each design has one shared body; the
// newer export passes its significance level and wants the critical-F
// column, the older one runs the body with level 0 and drops that column.
#include <initializer_list>

#include "exports/head_kit.h"
#include "statistics/anova.h"

namespace {

using kit::Put;
using kit::ReadInt;

// Runs the one-, two- and three-way analyses of variance. Each body registers its outputs with the
// frame, checks that every factor array is as long as the observations, lets the core write its
// scalars into locals, and copies them out only when the code is kOk. The two- and three-way
// bodies pass their core call as a lambda to TableBody, which sizes the table and gives the core a
// block of the width it expects. The exported heads at the end only choose the level and the table
// width.
int32_t Anova1WayBody(HostArrayHandle y, HostArrayHandle labels, int32_t *k, double *SSb, double *MSb, double *F,
                      double *p, double *SSw, double *MSw, double *SStotal, double *Fcrit, int32_t *err,
                      double alpha) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        // Registered ahead of the length check, so a mismatch returns with all eight outputs known
        // to the frame.
        for (double *o : {SSb, MSb, F, p, SSw, MSw, SStotal, Fcrit}) f.scalar(o);
        const auto iy = ReadInput1D<double>(y);
        const auto il = ReadInput1D<int32_t>(labels);
        // Each observation needs its own label: 12 values with 11 labels are refused before the
        // core reads either array.
        if (iy.count != il.count) return kErrLengthMismatch;
        // The core writes here and not to the caller, so a failing run cannot leave some outputs
        // new and others old.
        double v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        const errnum rc = zmAnova1Way(iy.data, il.data, static_cast<sizenum>(iy.count), ReadInt(k), &v[0], &v[1],
                                      &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], alpha);
        if (rc != kOk) return rc;
        // This order must match the order of the v addresses in the core call: v[2] is F and v[7]
        // is Fcrit. Changing one list alone would swap results without any error.
        double *outs[8] = {SSb, MSb, F, p, SSw, MSw, SStotal, Fcrit};
        for (int i = 0; i < 8; ++i) Put(outs[i], v[i]);
        return kOk;
    });
}

// Sizes the table (rows x 5, or rows x 4 without the critical-F column),
// runs `core` on a rows x 5 block and leaves the table filled.
template <class Core>
errnum TableBody(Frame &f, int table, int rows, bool wantCrit, Core core) {
    // The critical-F column is the last one, so dropping it only shortens each row: a four-row
    // table is 4 x 5 with it and 4 x 4 without.
    const int cols = wantCrit ? kAnovaColumns : kAnovaColumns - 1;
    if (f.resize(table, rows, cols) != kOk) return kErrNoMemory;
    // When all columns are wanted the core writes straight into the host table and no copy is
    // needed. The pointer is taken after the resize, which may move the block.
    if (wantCrit) return core(f.data<double>(table));
    Scratch<double> full;
    // The core fills kAnovaColumns values per row whatever the caller wants, so it would overrun
    // the narrow table: four rows take 20 values where the table holds 16. Hence the scratch
    // block. The cast makes the product 64-bit.
    if (full.alloc(static_cast<int64_t>(rows) * kAnovaColumns) != kOk) return kErrNoMemory;
    const errnum rc = core(full.get());
    if (rc != kOk) return rc;
    double *dst = f.data<double>(table);
    // Source and target have different row strides. For i = 2 and j = 1 the value moves from
    // full[11] to dst[9]; the fifth value of each row is skipped.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) dst[i * cols + j] = full[i * kAnovaColumns + j];
    return kOk;
}

int32_t Anova2WayBody(HostArrayHandle y, HostArrayHandle A, HostArrayHandle B, int32_t *r, int32_t *kA, int32_t *kB,
                      HostArrayHandle table, double *pA, double *pB, double *pAB, int32_t *err, double alpha,
                      bool wantCrit) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        const int t = f.output2D<double>(table);
        for (double *o : {pA, pB, pAB}) f.scalar(o);
        const auto iy = ReadInput1D<double>(y);
        const auto ia = ReadInput1D<int32_t>(A);
        const auto ib = ReadInput1D<int32_t>(B);
        // Both factor arrays must be as long as y, because the core receives a single count for
        // all three.
        if (ia.count != iy.count || ib.count != iy.count) return kErrLengthMismatch;
        double p[3] = {0, 0, 0};
        // The lambda runs inside TableBody once the block is ready and fills p by reference. The
        // returned code covers a failed resize or allocation as well as the core, so p is
        // published only if all of them succeeded.
        const errnum rc = TableBody(f, t, 4, wantCrit, [&](double *tab) {
            return zmAnova2Way(iy.data, ia.data, ib.data, static_cast<sizenum>(iy.count), ReadInt(r), ReadInt(kA),
                               ReadInt(kB), tab, &p[0], &p[1], &p[2], alpha);
        });
        if (rc != kOk) return rc;
        Put(pA, p[0]);
        Put(pB, p[1]);
        Put(pAB, p[2]);
        return kOk;
    });
}

int32_t ANOVA3WayBody(HostArrayHandle y, HostArrayHandle A, HostArrayHandle B, HostArrayHandle C, int32_t *r,
                      int32_t *kA, int32_t *kB, int32_t *kC, HostArrayHandle table, double *pA, double *pB,
                      double *pC, double *pAB, double *pAC, double *pBC, double *pABC, int32_t *err, double alpha,
                      bool wantCrit) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        const int t = f.output2D<double>(table);
        // Same order as p[0] to p[6] in the core call: the main effects, then the pairs, then the
        // triple. The table has one row more than there are p-values, eight here against seven,
        // and four against three in the two-way body.
        double *outs[7] = {pA, pB, pC, pAB, pAC, pBC, pABC};
        for (double *o : outs) f.scalar(o);
        const auto iy = ReadInput1D<double>(y);
        const auto ia = ReadInput1D<int32_t>(A);
        const auto ib = ReadInput1D<int32_t>(B);
        const auto ic = ReadInput1D<int32_t>(C);
        // One count serves all four arrays in the core call, so a single differing length is
        // enough to refuse the input.
        if (ia.count != iy.count || ib.count != iy.count || ic.count != iy.count) return kErrLengthMismatch;
        double p[7] = {0, 0, 0, 0, 0, 0, 0};
        const errnum rc = TableBody(f, t, 8, wantCrit, [&](double *tab) {
            return zmANOVA3Way(iy.data, ia.data, ib.data, ic.data, static_cast<sizenum>(iy.count), ReadInt(r),
                               ReadInt(kA), ReadInt(kB), ReadInt(kC), tab, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5],
                               &p[6], alpha);
        });
        if (rc != kOk) return rc;
        for (int i = 0; i < 7; ++i) Put(outs[i], p[i]);
        return kOk;
    });
}

}  // namespace

ANALYSIS_EXPORT int32_t Anova1Way_head_2017(HostArrayHandle y, HostArrayHandle labels, int32_t *k, double *SSb,
                                            double *MSb, double *F, double *p, double *SSw, double *MSw,
                                            double *SStotal, double *Fcrit, int32_t *err, double alpha) {
    return Anova1WayBody(y, labels, k, SSb, MSb, F, p, SSw, MSw, SStotal, Fcrit, err, alpha);
}

ANALYSIS_EXPORT int32_t Anova1Way_head(HostArrayHandle y, HostArrayHandle labels, int32_t *k, double *SSb,
                                       double *MSb, double *F, double *p, double *SSw, double *MSw, double *SStotal,
                                       int32_t *err) {
    // The body still writes eight results, and this local takes the last of them.
    double fcrit = 0.0;  // the older export has no critical-F output
    (void)Anova1WayBody(y, labels, k, SSb, MSb, F, p, SSw, MSw, SStotal, &fcrit, err, 0.0);
    // The body's status is dropped, so a caller of this head learns of a failure only through err.
    // The older two- and three-way heads do return their status.
    return 0;
}

ANALYSIS_EXPORT int32_t Anova2Way_head_2017(HostArrayHandle y, HostArrayHandle A, HostArrayHandle B, int32_t *r,
                                            int32_t *kA, int32_t *kB, HostArrayHandle table, double *pA, double *pB,
                                            double *pAB, int32_t *err, double alpha) {
    return Anova2WayBody(y, A, B, r, kA, kB, table, pA, pB, pAB, err, alpha, true);
}

// The caller gets a 4 x 4 table here, where the 2017 head gives 4 x 5.
ANALYSIS_EXPORT int32_t Anova2Way_head(HostArrayHandle y, HostArrayHandle A, HostArrayHandle B, int32_t *r,
                                       int32_t *kA, int32_t *kB, HostArrayHandle table, double *pA, double *pB,
                                       double *pAB, int32_t *err) {
    return Anova2WayBody(y, A, B, r, kA, kB, table, pA, pB, pAB, err, 0.0, false);
}

ANALYSIS_EXPORT int32_t ANOVA3Way_head_2017(HostArrayHandle y, HostArrayHandle A, HostArrayHandle B,
                                            HostArrayHandle C, int32_t *r, int32_t *kA, int32_t *kB, int32_t *kC,
                                            HostArrayHandle table, double *pA, double *pB, double *pC, double *pAB,
                                            double *pAC, double *pBC, double *pABC, int32_t *err, double alpha) {
    return ANOVA3WayBody(y, A, B, C, r, kA, kB, kC, table, pA, pB, pC, pAB, pAC, pBC, pABC, err, alpha, true);
}

// The table is 8 x 4 here and 8 x 5 from the 2017 head; the seven p-values are delivered the same
// way in both.
ANALYSIS_EXPORT int32_t ANOVA3Way_head(HostArrayHandle y, HostArrayHandle A, HostArrayHandle B, HostArrayHandle C,
                                       int32_t *r, int32_t *kA, int32_t *kB, int32_t *kC, HostArrayHandle table,
                                       double *pA, double *pB, double *pC, double *pAB, double *pAC, double *pBC,
                                       double *pABC, int32_t *err) {
    return ANOVA3WayBody(y, A, B, C, r, kA, kB, kC, table, pA, pB, pC, pAB, pAC, pBC, pABC, err, 0.0, false);
}
