// Heads of the Savitzky-Golay and running median filters.
#include "exports/head_kit.h"
#include "timedomain/smoothing.h"

namespace {

using kit::Count;
using kit::ReadInt;

// An input whose handle is also one of the outputs is copied before the
// outputs are resized (a resize may move or free its block).
errnum StableInput(HostArrayHandle in, std::initializer_list<HostArrayHandle> outs, InArray<double> *a,
                   Scratch<double> *copy) {
    if (a->empty()) return kOk;
    for (HostArrayHandle o : outs) {
        // Handles are compared, not data pointers. The first match is enough, since one copy
        // protects the input from a resize of any output.
        if (o != nullptr && o == in) {
            if (copy->alloc(a->count) != kOk) return kErrNoMemory;
            for (int64_t i = 0; i < a->count; ++i) (*copy)[i] = a->data[i];
            // The caller's view now points into the copy, so the caller must own the Scratch and
            // keep it alive until the core has run.
            a->data = copy->get();
            return kOk;
        }
    }
    return kOk;
}

// Order, frame and weight checks shared by both Savitzky-Golay heads.
errnum CheckSavitzkyGolay(int32_t order, int32_t frame, const InArray<double> &w) {
    // The order must be at least 1 and below the frame: order 2 with frame 3 passes, order 3 with
    // frame 3 gives kErrModelOrder.
    if (order <= 0) return kErrBadPolynomial;
    if (order >= frame) return kErrModelOrder;
    // Weights are optional, but if given there must be exactly one per frame point.
    if (!w.empty() && w.count != frame) return kErrLengthMismatch;
    return kOk;
}

}  // namespace

ANALYSIS_EXPORT int32_t SavitzkyGolayFiltH(HostArrayHandle x, int32_t order, int32_t frame, HostArrayHandle w,
                                           HostArrayHandle out) {
    return CodeHead(kAnyCodeFails | kHostStatus, [&](Frame &f) -> errnum {
        auto in = ReadInput1D<double>(x);
        auto wt = ReadInput1D<double>(w);
        const int o = f.output1D<double>(out);
        errnum rc = CheckSavitzkyGolay(order, frame, wt);
        if (rc != kOk) return rc;
        // One full frame must fit in the data. As the frame is at least 2 by now, this also
        // refuses an empty x.
        if (frame > in.count) return kErrSizeMismatch;
        Scratch<double> xCopy, wCopy;
        // Either input may share its handle with the output, so both are secured before the resize
        // below.
        if (StableInput(x, {out}, &in, &xCopy) != kOk || StableInput(w, {out}, &wt, &wCopy) != kOk)
            return kErrNoMemory;
        if (f.resize(o, in.count) != kOk) return kErrNoMemory;
        return zmSavitzkyGolayFilt(in.data, Count(in.count), order, frame, wt.data, f.data<double>(o));
    });
}

ANALYSIS_EXPORT int32_t SavitzkyGolayCoefH(int32_t order, int32_t frame, HostArrayHandle w, int32_t coefficients,
                                           HostArrayHandle C, HostArrayHandle A) {
    return CodeHead(kAnyCodeFails | kHostStatus, [&](Frame &f) -> errnum {
        auto wt = ReadInput1D<double>(w);
        const int oC = f.output2D<double>(C);
        const int oA = f.output2D<double>(A);
        const errnum rc = CheckSavitzkyGolay(order, frame, wt);
        if (rc != kOk) return rc;
        Scratch<double> wCopy;
        // The weights are checked against both outputs, because a resize of either could pull them
        // away before the core reads them.
        if (StableInput(w, {C, A}, &wt, &wCopy) != kOk) return kErrNoMemory;
        if (f.resize(oC, frame, frame) != kOk) return kErrNoMemory;
        // C is frame x frame and A has one row per power: order 2 with frame 5 gives 5 x 5 and 3 x
        // 5. When coefficients is 0, A is not resized and the core gets null for it. The cast
        // keeps order + 1 from overflowing.
        if (coefficients != 0 && f.resize(oA, static_cast<int64_t>(order) + 1, frame) != kOk) return kErrNoMemory;
        return zmSavitzkyGolayCoef(order, frame, wt.data, f.data<double>(oC),
                                   coefficients != 0 ? f.data<double>(oA) : nullptr);
    });
}

ANALYSIS_EXPORT int32_t MedianFilter81_H(HostArrayHandle x, int32_t left, int32_t right) {
    return CodeHead([&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        f.output1D<double>(x);
        // Source and target are the same array; the ranks go to the core unchecked.
        return zmMedianFilter(in.data, Count(in.count), left, right, in.data);
    });
}

ANALYSIS_EXPORT int32_t MedianFilterQRB(HostArrayHandle x, int32_t *rank, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        f.output1D<double>(x);
        // One rank serves both sides of the window, and a missing pointer counts as rank 0.
        const int32_t r = ReadInt(rank, 0);
        return zmMedianFilter(in.data, Count(in.count), r, r, in.data);
    });
}
