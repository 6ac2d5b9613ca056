// Head of the single damped Levenberg-Marquardt step.
#include "exports/head_kit.h"
#include "fitting/lm.h"

ANALYSIS_EXPORT int32_t GetNewCoef_head(HostArrayHandle coef, HostArrayHandle curvature, HostArrayHandle gradient,
                                        double *lambda, int32_t *status) {
    return ErrorOutHead(status, [&](Frame &f) -> errnum {
        const auto c = ReadInput1D<double>(coef);
        const auto a = ReadInput2D<double>(curvature);
        const auto g = ReadInput1D<double>(gradient);
        // The new coefficients replace the old ones in the same array, which is why coef is both
        // read and declared as an output.
        f.output1D<double>(coef);
        const int64_t np = c.count;
        // For 3 coefficients the curvature must be 3 x 3 and the gradient 3 long; any mismatch
        // shares the empty-input code.
        if (np < 1 || a.cols != np || a.rows != a.cols || g.count != a.rows) return kErrEmptyInput;
        const errnum rc = zmGetNewCoef(a.data, g.data, kit::Count(np), c.data, kit::ReadDouble(lambda));
        if (rc < 0) return rc;
        // The core can return without an error yet leave NaN coefficients, which are reported here
        // as a singular matrix.
        for (int64_t i = 0; i < np; ++i)
            if (std::isnan(c.data[i])) return kErrSingularMatrix;
        return rc;
    });
}
