// Pearson's chi-square test of independence on a table of counts.
#include <cmath>

#include "runtime/alloc.h"
#include "statistics/distributions.h"

// Sums a row-major table of counts by row and by column, derives each cell's expected count from
// those margins, and turns the accumulated chi-square into an upper-tail p value through
// zmChiSquare. Size, memory and negative-count errors return before either output is written; an
// empty margin yields NaN with kOk.
errnum zmContingency(sizenum rows, sizenum cols, const int32_t *counts, double *chi2, double *p) {
    if (rows < 0 || cols < 0) return kErrNegativeTableSize;
    if (rows < 2 || cols < 2) return kErrContingencySize;
    const int64_t cells = static_cast<int64_t>(rows) * cols;
    // Totals in 64 bits: a table of int32 counts cannot overflow them.
    Scratch<int64_t> colTotal, rowTotal;
    Scratch<double> expected;
    if (colTotal.alloc(cols) != kOk || rowTotal.alloc(rows) != kOk || expected.alloc(cells) != kOk)
        return kErrNoMemory;
    int64_t total = 0;
    for (ptrdiff_t i = 0; i < rows; ++i) {
        int64_t r = 0;
        for (ptrdiff_t j = 0; j < cols; ++j) {
            const int32_t c = counts[i * cols + j];
            if (c < 0) return kErrNegativeTableSize;
            r += c;
        }
        rowTotal[i] = r;
        total += r;
    }
    bool emptyMargin = total == 0;
    for (ptrdiff_t j = 0; j < cols; ++j) {
        int64_t c = 0;
        for (ptrdiff_t i = 0; i < rows; ++i) c += counts[i * cols + j];
        colTotal[j] = c;
        if (c == 0) emptyMargin = true;
    }
    for (ptrdiff_t i = 0; i < rows; ++i)
        if (rowTotal[i] == 0) emptyMargin = true;
    // A zero margin makes expected counts 0, and the division by expected[k] below would then be
    // 0/0.
    if (emptyMargin) {
        // An empty row, column or table has no expected counts.
        *chi2 = LibNaN();
        *p = LibNaN();
        return kOk;
    }
    const double t = static_cast<double>(total);
    // Margins are multiplied as doubles because the integer product could overflow; margins 30 and
    // 20 out of 100 give 30 * 20 / 100 = 6.
    for (ptrdiff_t i = 0; i < rows; ++i)
        for (ptrdiff_t j = 0; j < cols; ++j)
            expected[i * cols + j] = static_cast<double>(rowTotal[i]) * static_cast<double>(colTotal[j]) / t;
    *chi2 = 0.0;
    for (ptrdiff_t k = 0; k < cells; ++k) {
        const double d = counts[k] - expected[k];
        *chi2 += d * d / expected[k];
    }
    // The fixed margins leave (4 - 1) * (3 - 1) = 6 free cells in a 3 x 4 table.
    const int64_t df = static_cast<int64_t>(cols - 1) * (rows - 1);
    double cdf = 0.0;
    const errnum rc = zmChiSquare(static_cast<int32_t>(df), &cdf, *chi2);
    *p = 1.0 - cdf;
    return rc;
}
