// Heads of outlier removal by value range and by index: a count pass, every
// output sized once to its final length, a fill pass.
#include "exports/interp/interp_head.h"
#include "interp/interp.h"

namespace {

using interp_head::Detach;

// The data points of both heads, checked in their order: Y not empty, X of
// Y's size, W empty or of Y's size.
struct Points {
    // These views start on the host's data, and detach() may repoint one at the scratch beside it.
    // The Points object must therefore outlive the fill pass that reads through them.
    InArray<double> Y, X, W;
    Scratch<double> yc, xc, wc;
    errnum read(HostArrayHandle y, HostArrayHandle x, HostArrayHandle w) {
        Y = ReadInput1D<double>(y);
        X = ReadInput1D<double>(x);
        W = ReadInput1D<double>(w);
        if (Y.empty()) return kErrEmptyInput;
        if (X.count != Y.count) return kErrLengthMismatch;
        if (W.count != 0 && W.count != Y.count) return kErrLengthMismatch;
        return kOk;
    }
    // Copies the points whose handle is also an output's.
    errnum detach(HostArrayHandle y, HostArrayHandle x, HostArrayHandle w,
                  std::initializer_list<HostArrayHandle> outs) {
        // This must run after read() and before the first resize of an output: a later copy would
        // be taken from data that has already moved or shrunk. An empty W passes through
        // untouched, so weights() still gives null afterwards.
        if (Detach(Y, y, outs, yc) != kOk || Detach(X, x, outs, xc) != kOk || Detach(W, w, outs, wc) != kOk)
            return kErrNoMemory;
        return kOk;
    }
    sizenum n() const { return kit::Count(Y.count); }
    const double *weights() const { return W.empty() ? nullptr : W.data; }
};

// The kept-Y, kept-X and kept-W outputs of both heads.
struct Kept {
    // These are the frame's numbers for the outputs, not pointers. The data pointer is asked for
    // with f.data once the sizes are final.
    int y, x, w;
    Kept(Frame &f, HostArrayHandle keptY, HostArrayHandle keptX, HostArrayHandle keptW)
        : y(f.output1D<double>(keptY)), x(f.output1D<double>(keptX)), w(f.output1D<double>(keptW)) {}
    // Sizes all three (kept-W to 0 without weights).
    errnum size(Frame &f, sizenum kept, bool weighted) const {
        // A caller that passes no weights gets an empty kept-W instead of stale values from an
        // earlier call. The host's own status is not passed on; a failure in one of the three
        // becomes kErrNoMemory.
        if (f.resize(y, kept) != kOk || f.resize(x, kept) != kOk || f.resize(w, weighted ? kept : 0) != kOk)
            return kErrNoMemory;
        return kOk;
    }
};

}  // namespace

ANALYSIS_EXPORT int32_t RmvOutlierRng_head(HostArrayHandle y, HostArrayHandle x, HostArrayHandle w,
                                           HostArrayHandle range, uint16_t mode, HostArrayHandle keptY,
                                           HostArrayHandle keptX, HostArrayHandle keptW, HostArrayHandle removed) {
    return CodeHead([&](Frame &f) -> errnum {
        // Outputs are declared before the first check, so even a refused call leaves them emptied
        // by the frame.
        const Kept out(f, keptY, keptX, keptW);
        const int orm = f.output1D<int32_t>(removed);
        Points pts;
        errnum rc = pts.read(y, x, w);
        if (rc != kOk) return rc;
        auto R = ReadInput1D<double>(range);
        if (R.empty()) return kErrEmptyInput;
        // mode is unsigned, so this one comparison limits it to 0, 1 and 2. It is tested after the
        // range, so an empty range is reported first.
        if (mode > 2) return kErrSelector;
        const sizenum n = pts.n();
        Scratch<int32_t> flags;
        if (flags.alloc(n) != kOk) return kErrNoMemory;
        sizenum kept = 0;
        // Count pass: with null output pointers it yields just the flags and the number kept. It
        // can read the host's arrays directly because nothing has been resized yet.
        rc = zmRmvOutlierRng(pts.X.data, pts.Y.data, n, nullptr, R.data, kit::Count(R.count), mode, flags.get(),
                             nullptr, &kept, nullptr, nullptr, nullptr);
        if (rc < 0) return rc;
        if (pts.detach(y, x, w, {keptY, keptX, keptW, removed}) != kOk) return kErrNoMemory;
        // Kept and removed points together make up the input: with n = 10 and kept = 7, the kept
        // outputs get 7 elements and removed gets 3.
        if (out.size(f, kept, pts.weights() != nullptr) != kOk || f.resize(orm, n - kept) != kOk)
            return kErrNoMemory;
        sizenum filled = 0;
        // The fill pass repeats the same arguments, now with weights and real outputs, so its
        // selection matches the sizes set from the count pass. Its code, warnings included, is the
        // head's result.
        return zmRmvOutlierRng(pts.X.data, pts.Y.data, n, pts.weights(), R.data, kit::Count(R.count), mode,
                               flags.get(), f.data<double>(out.y), &filled, f.data<double>(out.x),
                               f.data<double>(out.w), f.data<int32_t>(orm));
    });
}

ANALYSIS_EXPORT int32_t RmvOutlierIndx_head(HostArrayHandle y, HostArrayHandle x, HostArrayHandle w,
                                            HostArrayHandle indices, HostArrayHandle keptY, HostArrayHandle keptX,
                                            HostArrayHandle keptW, HostArrayHandle flags) {
    return CodeHead([&](Frame &f) -> errnum {
        const Kept out(f, keptY, keptX, keptW);
        const int of = f.output1D<uint8_t>(flags);
        Points pts;
        errnum rc = pts.read(y, x, w);
        if (rc != kOk) return rc;
        // An empty index list removes nothing: every point is kept.
        auto I = ReadInput1D<int32_t>(indices);
        const std::initializer_list<HostArrayHandle> outs = {keptY, keptX, keptW, flags};
        Scratch<int32_t> ic;
        // Unlike in the range head, the copies come before the count pass, because flags is
        // resized ahead of it. The index list is copied too, as both passes read it.
        if (pts.detach(y, x, w, outs) != kOk || Detach(I, indices, outs, ic) != kOk) return kErrNoMemory;
        const sizenum n = pts.n();
        // There is one flag per input point, whatever is kept, so this size is known before
        // counting and the core can write straight into the output.
        if (f.resize(of, n) != kOk) return kErrNoMemory;
        sizenum kept = 0;
        // Counting by index needs no coordinates, so X and Y are null here.
        rc = zmRmvOutlierIndx(nullptr, nullptr, n, nullptr, I.data, kit::Count(I.count), f.data<uint8_t>(of),
                              nullptr, &kept, nullptr, nullptr);
        if (rc < 0) return rc;
        if (out.size(f, kept, pts.weights() != nullptr) != kOk) return kErrNoMemory;
        // Output pointers are fetched again here, after the last resize, rather than carried over
        // from the count pass.
        return zmRmvOutlierIndx(pts.X.data, pts.Y.data, n, pts.weights(), I.data, kit::Count(I.count),
                                f.data<uint8_t>(of), f.data<double>(out.y), &kept, f.data<double>(out.x),
                                f.data<double>(out.w));
    });
}
