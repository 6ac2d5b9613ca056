// What the generation heads share: the generator head form (an error
// out-parameter head that sizes one float64 output to n and fills it) and
// the caller's generator record.
#pragma once

#include "exports/head_kit.h"
#include "generation/generation.h"

namespace generation_heads {

// The caller's generator record, or a fresh zero record for a null pointer
// (seeded on first use and not kept).
class StateRef {
public:
    explicit StateRef(WichmannHillState *p) : p_(p != nullptr ? p : &local_) {}
    WichmannHillState *get() const { return p_; }
    int32_t *s1() const { return &p_->s1; }
    int32_t *s2() const { return &p_->s2; }
    int32_t *s3() const { return &p_->s3; }

private:
    WichmannHillState local_{0, 0, 0};
    WichmannHillState *p_;
};

// The generator head form: the error is cleared; n <= 0 stores -20003 and
// empties the output; check(count) may refuse before the resize; the
// output is sized to n float64 values (a failure stores -20001 and makes the
// host's status the result); core(count, data) fills it and its code is
// stored; any non-zero code empties the output.
template <class Check, class Core>
int32_t GeneratorHead(HostArrayHandle out, const int32_t *n, int32_t *err, Check check, Core core) {
    return ErrorOutHead(err, kAnyCodeFails | kHostStatus, [&](Frame &f) -> errnum {
        const int o = f.output1D<double>(out);
        const int32_t count = kit::ReadInt(n);
        if (count <= 0) return kErrEmptyInput;
        const errnum refused = check(count);
        if (refused != kOk) return refused;
        if (f.resize(o, count) != kOk) return kErrNoMemory;
        return core(count, f.data<double>(o));
    });
}

template <class Core>
int32_t GeneratorHead(HostArrayHandle out, const int32_t *n, int32_t *err, Core core) {
    return GeneratorHead(out, n, err, [](int32_t) { return kOk; }, core);
}

}  // namespace generation_heads
