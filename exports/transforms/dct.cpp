// DCT and DST heads, one- and two-dimensional, plain and per call site. Each
// head keeps the FFT table its transform runs on for its call site (DCT: N
// for even N, 2N for odd N; DST: 2N+2; the two-dimensional heads keep the
// rows length first and the columns length second). Every non-zero result
// empties the output; a failed resize returns the host's own status.
#include <cstdint>

#include "boundary/fft_callsite.h"
#include "exports/head_kit.h"
#include "transforms/dct.h"

namespace {

// The four bodies below share this policy, so any step can return its failing code directly and
// leave the emptying of the declared output to the frame.
constexpr HeadPolicy kDctPolicy = kAnyCodeFails | kHostStatus;

// Picks the transform inside a shared body. The choice decides more than the core that runs: the
// table length, the scratch length and, in some bodies, the order in which resources are taken
// depend on it too.
enum class Kind { kDct, kDst };

// The result stays in 64 bits so that TableLengthFits can still see a length above INT32_MAX. With
// the DST's 2N+2, N = 1073741822 needs 2147483646 and passes, while N = 1073741823 needs
// 2147483648 and is refused.
int64_t TableLength(Kind kind, int64_t N) { return kind == Kind::kDct ? DctTableLength(N) : DstTableLength(N); }

// A table length the engine can build (it counts in int32).
bool TableLengthFits(Kind kind, int64_t N) { return TableLength(kind, N) <= INT32_MAX; }

// Settles the transform length, sizes the output, then gets the table and scratch and runs the
// core. The core receives both the input's element count and N, because a positive count may be
// smaller or larger than the input.
errnum Forward1D(Kind kind, HostArrayHandle x, HostArrayHandle out, int32_t count, InstanceCell *cell, bool idp) {
    return CodeHead(kDctPolicy, [&](Frame &f) -> errnum {
        // Declared ahead of the checks, so an empty input or a length that is refused empties the
        // output as well.
        const int o = f.output1D<double>(out);
        const InArray<double> in = ReadInput1D<double>(x);
        if (in.empty()) return kErrEmptyInput;
        // A count below 1 means the whole input: 5 samples with count 0 give N = 5. With count 8,
        // N is 8 and the core is told of 5 samples and a length of 8.
        const int32_t N = count < 1 ? static_cast<int32_t>(in.count) : count;
        // Must precede the cast below, which could not hold a table length above INT32_MAX.
        if (!TableLengthFits(kind, N)) return kErrNoMemory;
        const int32_t L = static_cast<int32_t>(TableLength(kind, N));
        // Resizing comes before any table work, so a failed resize leaves the call site's table as
        // it was.
        errnum rc = f.resize(o, N);
        if (rc != 0) return rc;
        FFTTable *table = nullptr;
        Scratch<double> scratch;
        if (kind == Kind::kDct) {
            // The table is kept for the call site and outlives this call, so nothing here frees
            // it; the scratch block is local to the body.
            if ((rc = EnsureHeadTable(cell, idp, L, &table)) != 0) return rc;
            if ((rc = scratch.alloc(DctScratch(N))) != 0) return rc;
            return zmDCT_1D(table, in.data, kit::Count(in.count), f.data<double>(o), 1, 1, N, scratch.get());
        }
        // The DST takes its scratch first, so a failed allocation returns before the call site's
        // table is touched. The DCT branch above asks for the table first.
        if ((rc = scratch.alloc(DstScratch(N))) != 0) return rc;
        if ((rc = EnsureHeadTable(cell, idp, L, &table)) != 0) return rc;
        return zmDST_1D(table, in.data, kit::Count(in.count), f.data<double>(o), 1, 1, N, scratch.get());
    });
}

// Takes no count: the output has as many elements as the input, so a single length N goes to the
// core.
errnum Inverse1D(Kind kind, HostArrayHandle y, HostArrayHandle out, InstanceCell *cell, bool idp) {
    return CodeHead(kDctPolicy, [&](Frame &f) -> errnum {
        const int o = f.output1D<double>(out);
        const InArray<double> in = ReadInput1D<double>(y);
        if (in.empty()) return kErrEmptyInput;
        const int32_t N = static_cast<int32_t>(in.count);
        if (!TableLengthFits(kind, N)) return kErrNoMemory;
        const int32_t L = static_cast<int32_t>(TableLength(kind, N));
        errnum rc = f.resize(o, N);
        if (rc != 0) return rc;
        FFTTable *table = nullptr;
        Scratch<double> scratch;
        if (kind == Kind::kDct) {
            if ((rc = EnsureHeadTable(cell, idp, L, &table)) != 0) return rc;
            // The inverse DCT sizes its scratch with InvDctScratch, not the forward DctScratch.
            // The DST uses DstScratch in both directions.
            if ((rc = scratch.alloc(InvDctScratch(N))) != 0) return rc;
            return zmInvDCT_1D(in.data, f.data<double>(o), 1, 1, N, scratch.get(), table);
        }
        if ((rc = scratch.alloc(DstScratch(N))) != 0) return rc;
        if ((rc = EnsureHeadTable(cell, idp, L, &table)) != 0) return rc;
        return zmInvDST_1D(in.data, f.data<double>(o), 1, 1, N, scratch.get(), table);
    });
}

// The rows-length and columns-length tables of an R x C transform.
errnum KeepTables2D(Kind kind, InstanceCell *rowsCell, InstanceCell *colsCell, bool idp, int32_t R, int32_t C,
                    FFTTable **rowsTable, FFTTable **colsTable) {
    // Both lengths are checked before either table is requested. This keeps the two casts below
    // exact, and a refused shape changes neither cell.
    if (!TableLengthFits(kind, R) || !TableLengthFits(kind, C)) return kErrNoMemory;
    return EnsureHeadTables2D(rowsCell, colsCell, idp, static_cast<int32_t>(TableLength(kind, R)),
                              static_cast<int32_t>(TableLength(kind, C)), rowsTable, colsTable);
}

// Rows and columns are settled independently: a 4 x 6 input with rows = 0 and cols = 3 is
// transformed as 4 x 3, using the first three columns.
errnum Forward2D(Kind kind, HostArrayHandle x, HostArrayHandle out, int32_t rows, int32_t cols,
                 InstanceCell *rowsCell, InstanceCell *colsCell, bool idp) {
    return CodeHead(kDctPolicy, [&](Frame &f) -> errnum {
        const int o = f.output2D<double>(out);
        const InArray<double> in = ReadInput2D<double>(x);
        if (in.empty()) return kErrEmptyInput;
        const int32_t R = rows < 1 ? in.rows : rows;
        const int32_t C = cols < 1 ? in.cols : cols;
        // The product is formed in 64 bits before the test; 65536 x 65536 is 4294967296 and would
        // wrap in int32.
        if (!kit::FitsCount(static_cast<int64_t>(R) * C)) return kErrNoMemory;
        // The R x C block: the input itself, or its top-left part cut or
        // zero-padded to R x C.
        const double *block = in.data;
        // Declared outside the branch because block may point into it until the core has run.
        Scratch<double> padded;
        errnum rc = kOk;
        // When both dimensions match, the core reads the host's own data and no copy is made.
        if (R != in.rows || C != in.cols) {
            // The zeros supply the padding where R or C goes beyond the input.
            if ((rc = padded.allocZero(static_cast<int64_t>(R) * C)) != 0) return rc;
            CopySubBlock(in.data, in.rows, in.cols, padded.get(), R, C);
            block = padded.get();
        }
        FFTTable *rowsTable = nullptr, *colsTable = nullptr;
        // The DCT gets its tables before the output is resized, the DST the other way round. If
        // both steps would fail, the DCT reports the table error and the DST the host's resize
        // status.
        if (kind == Kind::kDct) {
            if ((rc = KeepTables2D(kind, rowsCell, colsCell, idp, R, C, &rowsTable, &colsTable)) != 0) return rc;
            if ((rc = f.resize(o, R, C)) != 0) return rc;
            return zmDCT_2D(block, f.data<double>(o), R, C, rowsTable, colsTable);
        }
        if ((rc = f.resize(o, R, C)) != 0) return rc;
        if ((rc = KeepTables2D(kind, rowsCell, colsCell, idp, R, C, &rowsTable, &colsTable)) != 0) return rc;
        return zmDST_2D(block, f.data<double>(o), R, C, rowsTable, colsTable);
    });
}

// The output takes the input's shape, and both kinds resize before asking for tables. A table
// length that does not fit is therefore found only after the resize, and the policy then empties
// the output.
errnum Inverse2D(Kind kind, HostArrayHandle y, HostArrayHandle out, InstanceCell *rowsCell, InstanceCell *colsCell,
                 bool idp) {
    return CodeHead(kDctPolicy, [&](Frame &f) -> errnum {
        const int o = f.output2D<double>(out);
        const InArray<double> in = ReadInput2D<double>(y);
        if (in.empty()) return kErrEmptyInput;
        errnum rc = f.resize(o, in.rows, in.cols);
        if (rc != 0) return rc;
        FFTTable *rowsTable = nullptr, *colsTable = nullptr;
        if ((rc = KeepTables2D(kind, rowsCell, colsCell, idp, in.rows, in.cols, &rowsTable, &colsTable)) != 0)
            return rc;
        if (kind == Kind::kDct) return zmInvDCT_2D(in.data, f.data<double>(o), in.rows, in.cols, rowsTable, colsTable);
        return zmInvDST_2D(in.data, f.data<double>(o), in.rows, in.cols, rowsTable, colsTable);
    });
}

}  // namespace

// ---------------------------------------------------------------- 1-D, plain

ANALYSIS_EXPORT int32_t DCT_1DH(HostArrayHandle x, HostArrayHandle out, int32_t count, InstanceCell *cell) {
    return Forward1D(Kind::kDct, x, out, count, cell, false);
}
ANALYSIS_EXPORT int32_t InvDCT_1DH(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell) {
    return Inverse1D(Kind::kDct, y, out, cell, false);
}
ANALYSIS_EXPORT int32_t DST_1DH(HostArrayHandle x, HostArrayHandle out, int32_t count, InstanceCell *cell) {
    return Forward1D(Kind::kDst, x, out, count, cell, false);
}
ANALYSIS_EXPORT int32_t InvDST_1DH(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell) {
    return Inverse1D(Kind::kDst, y, out, cell, false);
}

// ---------------------------------------------------------------- 1-D, per call site

ANALYSIS_EXPORT int32_t DCT_1DH_IDP(HostArrayHandle x, HostArrayHandle out, int32_t count, InstanceCell *cell) {
    return Forward1D(Kind::kDct, x, out, count, cell, true);
}
ANALYSIS_EXPORT int32_t InvDCT_1DH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell) {
    return Inverse1D(Kind::kDct, y, out, cell, true);
}
ANALYSIS_EXPORT int32_t DST_1DH_IDP(HostArrayHandle x, HostArrayHandle out, int32_t count, InstanceCell *cell) {
    return Forward1D(Kind::kDst, x, out, count, cell, true);
}
ANALYSIS_EXPORT int32_t InvDST_1DH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell) {
    return Inverse1D(Kind::kDst, y, out, cell, true);
}

// ---------------------------------------------------------------- 2-D

ANALYSIS_EXPORT int32_t DCT_2DH(HostArrayHandle x, HostArrayHandle out, int32_t rows, int32_t cols,
                                InstanceCell *rowsCell, InstanceCell *colsCell) {
    // The plain two-dimensional heads pass one cell for the rows length and another for the
    // columns length.
    return Forward2D(Kind::kDct, x, out, rows, cols, rowsCell, colsCell, false);
}
ANALYSIS_EXPORT int32_t InvDCT_2DH(HostArrayHandle y, HostArrayHandle out, InstanceCell *rowsCell,
                                   InstanceCell *colsCell) {
    return Inverse2D(Kind::kDct, y, out, rowsCell, colsCell, false);
}
ANALYSIS_EXPORT int32_t DST_2DH(HostArrayHandle x, HostArrayHandle out, int32_t rows, int32_t cols,
                                InstanceCell *rowsCell, InstanceCell *colsCell) {
    return Forward2D(Kind::kDst, x, out, rows, cols, rowsCell, colsCell, false);
}
ANALYSIS_EXPORT int32_t InvDST_2DH(HostArrayHandle y, HostArrayHandle out, InstanceCell *rowsCell,
                                   InstanceCell *colsCell) {
    return Inverse2D(Kind::kDst, y, out, rowsCell, colsCell, false);
}

// Only one cell is given here, so the columns cell is passed as null together with idp = true. The
// two belong together: EnsureHeadTables2D has to serve both lengths from the first cell.
ANALYSIS_EXPORT int32_t DCT_2DH_IDP(HostArrayHandle x, HostArrayHandle out, int32_t rows, int32_t cols,
                                    InstanceCell *cell) {
    return Forward2D(Kind::kDct, x, out, rows, cols, cell, nullptr, true);
}
ANALYSIS_EXPORT int32_t InvDCT_2DH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell) {
    return Inverse2D(Kind::kDct, y, out, cell, nullptr, true);
}
ANALYSIS_EXPORT int32_t DST_2DH_IDP(HostArrayHandle x, HostArrayHandle out, int32_t rows, int32_t cols,
                                    InstanceCell *cell) {
    return Forward2D(Kind::kDst, x, out, rows, cols, cell, nullptr, true);
}
ANALYSIS_EXPORT int32_t InvDST_2DH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell) {
    return Inverse2D(Kind::kDst, y, out, cell, nullptr, true);
}
