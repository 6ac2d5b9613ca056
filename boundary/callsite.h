// Per-call-site records.
//
// A head that keeps state for its call site (an FFT table, a filter design, a
// resampling kernel, a measurement's settings) stores one record in the cell
// the host keeps for that call site, in one of two forms:
//  - _IDP heads receive the address of an InstanceCell. The record stays there
//    until the host calls the family's unreserve procedure, which is
//    CallSite<Record>::Unreserve; the cleanup registry is never called.
//  - Plain heads receive a pointer cell. When a record is first built, its
//    release procedure (CallSite<Record>::Cleanup) is registered with the
//    host's cleanup registry (RTSetCleanupProc, mode 2); a record the head
//    discards later is withdrawn (mode 0) before it is freed.
//
// A Record is a plain struct, zero-initialised on creation (all members null
// or 0 mean "holds nothing"), with
//     void release();            // gives back what it holds; leaves it empty
// and, for Keep, a key it is built for:
//     bool fits(const Key &k) const;   // built for k and still usable
//     errnum build(const Key &k);      // builds for k from empty; 0 or a code
// Records are allocated with the library's allocation wrappers, so the test
// hook can fail their allocation like any other.
#pragma once

#include <cstdint>
#include <new>

#include "boundary/host_abi.h"
#include "boundary/host_types.h"
#include "runtime/alloc.h"
#include "zm/errors.h"

// Which of the two cell forms a head was called with.
enum class CellForm { kPlain, kInstance };

template <class Record>
struct CallSite {
    // The record in *cell, or null.
    static Record *Find(const InstanceCell *cell) { return cell == nullptr ? nullptr : static_cast<Record *>(*cell); }

    // Makes sure *cell holds a record, creating an empty one on first use
    // (never registered: for records that are themselves only containers,
    // such as the record of an _IDP call site). 0 or -20001; a null cell
    // address is refused with -20001.
    static errnum Obtain(InstanceCell *cell, Record **out) {
        *out = nullptr;
        if (cell == nullptr) return kErrNoMemory;
        if (*cell == nullptr) {
            void *p = nullptr;
            if (AllocBuffer(&p, sizeof(Record)) != 0 || p == nullptr) {
                *cell = nullptr;
                return kErrNoMemory;
            }
            *cell = new (p) Record{};
        }
        *out = static_cast<Record *>(*cell);
        return kOk;
    }

    // Makes sure *cell holds a record built for `key`: a record that fits is
    // kept as it is; another one is released and rebuilt in place; an empty
    // cell gets a new record, which a plain cell registers once it is built.
    // When building fails, the record is withdrawn (plain cells), freed and
    // the cell cleared, so the next call starts afresh; the build's code is
    // returned.
    template <class Key>
    static errnum Keep(InstanceCell *cell, CellForm form, const Key &key, Record **out) {
        *out = nullptr;
        if (cell == nullptr) return kErrNoMemory;
        Record *r = static_cast<Record *>(*cell);
        const bool fresh = r == nullptr;
        if (!fresh) {
            if (r->fits(key)) {
                *out = r;
                return kOk;
            }
            r->release();
        } else {
            const errnum rc = Obtain(cell, &r);
            if (rc != 0) return rc;
        }
        const errnum rc = r->build(key);
        if (rc != 0) {
            if (!fresh && form == CellForm::kPlain) Withdraw(r);
            r->release();
            Free(r);
            *cell = nullptr;
            return rc;
        }
        if (fresh && form == CellForm::kPlain) Register(r);
        *out = r;
        return kOk;
    }

    // Releases and frees the record of *cell and clears the cell; withdraws
    // its registration first for a plain cell whose record was registered.
    static void Discard(InstanceCell *cell, CellForm form) {
        Record *r = Find(cell);
        if (r == nullptr) return;
        if (form == CellForm::kPlain) Withdraw(r);
        r->release();
        Free(r);
        *cell = nullptr;
    }

    // The procedure registered with the host for a plain call site: releases
    // and frees the record. Always 0.
    static int32_t Cleanup(void *record) {
        Record *r = static_cast<Record *>(record);
        if (r == nullptr) return 0;
        r->release();
        Free(r);
        return 0;
    }

    // The body of an unreserve procedure of an _IDP call site: releases and
    // frees the record and clears the cell. A null cell address, or a cell
    // holding null, is left alone. Always 0.
    static int32_t Unreserve(InstanceCell *cell) {
        if (cell == nullptr || *cell == nullptr) return 0;
        (void)Cleanup(*cell);
        *cell = nullptr;
        return 0;
    }

    static void Register(Record *r) { (void)RTSetCleanupProc(&Cleanup, r, kCleanupRegister); }
    static void Withdraw(Record *r) { (void)RTSetCleanupProc(&Cleanup, r, kCleanupWithdraw); }

private:
    static void Free(Record *r) {
        r->~Record();
        FreeBuffer(r);
    }
};
