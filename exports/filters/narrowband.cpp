// Heads of the narrowband FIR: the design fills the caller's cluster; the
// filters convolve whole blocks with a cluster (host-made clusters are
// checked: L >= 1, lengths that fit the host's counts).
#include <cmath>
#include <cstring>

#include "exports/head_kit.h"
#include "filters/narrowband.h"

namespace {

using kit::Count;
using kit::FitsCount;
using kit::ReadDouble;

// Copies n taps into a cluster handle (sized to n, size word written);
// the host's status.
int32_t StoreTaps(HostArrayHandle *h, const double *taps, int32_t n) {
    const int32_t st = ResizeHostArray(h, kTypeFloat64, 1, n, 1);
    if (st != 0) return st;
    if (n > 0) std::memcpy(HostData(*h, kTypeFloat64, 1), taps, static_cast<size_t>(n) * sizeof(double));
    return 0;
}

void EmptyCluster(NarrowFIRCluster *c) {
    EmptyHostArray(c->model_taps, kTypeFloat64, 1);
    EmptyHostArray(c->image_taps, kTypeFloat64, 1);
    c->L = 0;
}

// The cluster's stages, checked: L below 1 is refused, and the output
// length is formed in 64 bits.
struct Stages {
    InArray<double> model, image;
    int32_t kind = 0, L = 0;
};

errnum ReadStages(const NarrowFIRCluster *c, int64_t n, Stages *s, int64_t *len) {
    if (c == nullptr) return kErrEmptyInput;
    s->kind = c->kind;
    s->L = c->L;
    s->model = ReadInput1D<double>(c->model_taps);
    s->image = ReadInput1D<double>(c->image_taps);
    if (s->L < 1) return kErrNotPositive;
    if (s->model.empty() || (s->L != 1 && s->image.empty())) return kErrEmptyInput;
    // Taps the host filled itself are screened: a NaN or infinite tap would
    // only spread through every output.
    auto finite = [](const InArray<double> &t) {
        for (int64_t i = 0; i < t.count; ++i)
            if (!std::isfinite(t.data[i])) return false;
        return true;
    };
    if (!finite(s->model) || (s->L != 1 && !finite(s->image))) return kErrInfOrNaN;
    *len = NarrowFilterLength(n, s->L, s->model.count, s->image.count);
    return FitsCount(*len) ? kOk : kErrLengthTooLarge;
}

errnum Run(const Stages &s, const double *x, int64_t n, double *y) {
    return zmFIRnarrowFilter(x, Count(n), y, s.kind, s.L, s.model.data, Count(s.model.count), s.image.data,
                             Count(s.image.count));
}

// The frame of both filter heads: an empty block leaves y untouched; the
// cluster is checked, y sized, and `filter` fills it.
template <class T, class Filter>
int32_t FilterHead(HostArrayHandle x, const NarrowFIRCluster *cluster, HostArrayHandle y, int32_t *error,
                   Filter filter) {
    return ErrorOutHead(error, kAnyCodeFails | kHostStatus, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<T>(x);
        if (in.empty()) return kErrEmptyInput;
        const int yo = f.output1D<T>(y);
        Stages s;
        int64_t len = 0;
        const errnum bad = ReadStages(cluster, in.count, &s, &len);
        if (bad != kOk) return bad;
        if (f.resize(yo, len) != kOk) return kErrNoMemory;
        return filter(s, in, len, f.data<T>(yo));
    });
}

}  // namespace

ANALYSIS_EXPORT int32_t FIRNarrowCoef_head(double *fs, double *pass_edge, double *stop_edge, double *centre,
                                           double *ripple, double *attenuation, int32_t *type,
                                           NarrowFIRCluster *cluster, int32_t *error) {
    if (error != nullptr) *error = 0;
    if (cluster == nullptr) return kit::ForwardCode(error, kErrEmptyInput);
    NarrowFIRDesign d;
    const errnum rc = zmFIRNarrowCoef(kit::ReadInt(type, -1), &d, ReadDouble(fs), ReadDouble(pass_edge),
                                      ReadDouble(stop_edge), ReadDouble(centre), ReadDouble(ripple),
                                      ReadDouble(attenuation));
    if (rc != kOk) {
        EmptyCluster(cluster);
        return kit::ForwardCode(error, rc);
    }
    int32_t st = StoreTaps(&cluster->model_taps, d.model.get(), d.nM);
    if (st == 0) st = StoreTaps(&cluster->image_taps, d.image.get(), d.nI);
    if (st != 0) {
        // The host's status is the result; the code stays 0.
        EmptyCluster(cluster);
        return st;
    }
    cluster->L = d.L;
    cluster->kind = d.kind;
    return 0;
}

ANALYSIS_EXPORT int32_t FIRnarrowFilter_head(HostArrayHandle x, NarrowFIRCluster *cluster, HostArrayHandle y,
                                             int32_t *error) {
    return FilterHead<double>(x, cluster, y, error, [](const Stages &s, const InArray<double> &in,
                                                       int64_t, double *out) { return Run(s, in.data, in.count, out); });
}

ANALYSIS_EXPORT int32_t CxSigFIRnarrowFilter_head(HostArrayHandle x, NarrowFIRCluster *cluster, HostArrayHandle y,
                                                  int32_t *error) {
    return FilterHead<complexnum>(x, cluster, y, error, [](const Stages &s, const InArray<complexnum> &in,
                                                           int64_t len, complexnum *yc) -> errnum {
        Scratch<double> part, out;
        if (part.alloc(in.count) != kOk || out.alloc(len) != kOk) return kErrNoMemory;
        // The real parts, then the imaginary parts, through the real filter.
        for (int pass = 0; pass < 2; ++pass) {
            for (int64_t i = 0; i < in.count; ++i) part[i] = pass == 0 ? in.data[i].re : in.data[i].im;
            const errnum rc = Run(s, part.get(), in.count, out.get());
            if (rc != kOk) return rc;
            for (int64_t i = 0; i < len; ++i) (pass == 0 ? yc[i].re : yc[i].im) = out[i];
        }
        return kOk;
    });
}
