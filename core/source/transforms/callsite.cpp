/*
 * Caches FFT tables in host cells so that repeated calls of the same length reuse one. A cell
 * holds either a single table holder (plain head) or an instance with two holder slots, and the
 * ensure functions create what is absent and rebuild a table whose length differs. A holder in a
 * host cell is registered for cleanup through ReleaseTableHolder, while holders inside an instance
 * are freed by ReleaseTransformInstance. Callers get borrowed table pointers, which last until the
 * cell is released or asked for another length.
 */
#include "transforms/callsite.h"

#include <cstring>

#include "fft/fft.h"
#include "runtime/alloc.h"
#include "zm/host_abi.h"

namespace {

#ifdef ANALYSIS_TEST_HOOKS
// Each pointer falls back to the real FFT function while null, so one hook can be replaced without
// the other.
CallSiteCreateFn gCreate = nullptr;
CallSiteDestroyFn gDestroy = nullptr;

FFTTable *CreateTable(int32_t n) { return gCreate != nullptr ? gCreate(n) : CreateFFTTable(n); }
void DestroyTable(FFTTable *t) {
    if (gDestroy != nullptr)
        gDestroy(t);
    else
        DestroyFFTTable(t);
}
#else
FFTTable *CreateTable(int32_t n) { return CreateFFTTable(n); }
void DestroyTable(FFTTable *t) { DestroyFFTTable(t); }
#endif

// Where a holder is kept and what happens around it: a plain head's host
// cell is registered with the cleanup registry, an instance slot is not.
enum class Site { kHostCell, kInstanceSlot };

// Both modes pass the same function and holder address, so mode alone separates registering from
// withdrawing.
void Register(TableHolder *h, int32_t mode) { (void)RTSetCleanupProc(ReleaseTableHolder, h, mode); }

// The shared steps of both ensure operations on the holder stored at *slot.
errnum EnsureHolderTable(void **slot, int32_t n, Site site) {
    TableHolder *h = static_cast<TableHolder *>(*slot);
    if (h == nullptr) {
        void *p = nullptr;
        const errnum rc = AllocBuffer(&p, sizeof(TableHolder));
        *slot = p;
        if (rc != 0 || p == nullptr) {
            *slot = nullptr;
            return kErrNoMemory;
        }
        h = static_cast<TableHolder *>(p);
        // The null marks a holder without a table; the test below reads this field, so it must be
        // set first.
        h->table = nullptr;
    }
    if (h->table != nullptr) {
        // The common path: nothing is allocated or registered again.
        if (h->table->length == n) return kOk;
        // Give the old reference back before asking for the new table, so a
        // holder never owns two tables at once.
        DestroyTable(h->table);
        // The holder keeps its address through a rebuild, say from length 512 to 1024, so an
        // existing registration stays valid.
        h->table = CreateTable(n);
        if (h->table != nullptr) return kOk;
        // Withdrawn before the free; otherwise the registry would later release a holder that no
        // longer exists.
        if (site == Site::kHostCell) Register(h, kCleanupWithdraw);
        FreeBuffer(h);
        *slot = nullptr;
        return kErrNoMemory;
    }
    h->table = CreateTable(n);
    if (h->table == nullptr) {
        FreeBuffer(h);
        *slot = nullptr;
        return kErrNoMemory;
    }
    // Registration comes last, so the failure path above can free the holder without withdrawing
    // anything.
    if (site == Site::kHostCell) Register(h, kCleanupRegister);
    return kOk;
}

}  // namespace

errnum EnsureCallSiteTable(InstanceCell *cell, int32_t n) {
    if (cell == nullptr) return kErrNoMemory;
    return EnsureHolderTable(cell, n, Site::kHostCell);
}

errnum EnsureTransformInstance(InstanceCell *cell) {
    if (cell == nullptr) return kErrNoMemory;
    if (*cell != nullptr) return kOk;
    void *p = nullptr;
    if (AllocBuffer(&p, sizeof(TransformInstance)) != 0 || p == nullptr) {
        *cell = nullptr;
        return kErrNoMemory;
    }
    // Zeroed slots read as "no holder yet" in EnsureHolderTable and are skipped by
    // ReleaseTransformInstance.
    std::memset(p, 0, sizeof(TransformInstance));
    *cell = p;
    return kOk;
}

errnum EnsureInstanceTable(TableHolder **slot, int32_t n) {
    if (slot == nullptr) return kErrNoMemory;
    return EnsureHolderTable(reinterpret_cast<void **>(slot), n, Site::kInstanceSlot);
}

// *table is null after any failure. On success it still belongs to the holder, so the caller must
// not destroy it.
errnum EnsureHeadTable(InstanceCell *cell, bool instance, int32_t n, FFTTable **table) {
    *table = nullptr;
    if (!instance) {
        const errnum rc = EnsureCallSiteTable(cell, n);
        if (rc == 0) *table = CellTable(cell);
        return rc;
    }
    errnum rc = EnsureTransformInstance(cell);
    if (rc != 0) return rc;
    TransformInstance *inst = CellInstance(cell);
    rc = EnsureInstanceTable(&inst->first, n);
    if (rc == 0) *table = inst->first->table;
    return rc;
}

// An instance keeps both tables under cell1 and leaves cell2 untouched; plain heads use one cell
// per dimension. The outputs are set only when both tables exist, but if the second fails the
// first stays cached for the next call.
errnum EnsureHeadTables2D(InstanceCell *cell1, InstanceCell *cell2, bool instance, int32_t n1, int32_t n2,
                          FFTTable **table1, FFTTable **table2) {
    *table1 = *table2 = nullptr;
    if (!instance) {
        errnum rc = EnsureCallSiteTable(cell1, n1);
        if (rc != 0) return rc;
        rc = EnsureCallSiteTable(cell2, n2);
        if (rc != 0) return rc;
        *table1 = CellTable(cell1);
        *table2 = CellTable(cell2);
        return kOk;
    }
    errnum rc = EnsureTransformInstance(cell1);
    if (rc != 0) return rc;
    TransformInstance *inst = CellInstance(cell1);
    rc = EnsureInstanceTable(&inst->first, n1);
    if (rc != 0) return rc;
    rc = EnsureInstanceTable(&inst->second, n2);
    if (rc != 0) return rc;
    *table1 = inst->first->table;
    *table2 = inst->second->table;
    return kOk;
}

int32_t ReleaseTableHolder(void *holder) {
    TableHolder *h = static_cast<TableHolder *>(holder);
    if (h == nullptr) return 0;
    // The table goes first because its pointer is read from the holder.
    DestroyTable(h->table);
    FreeBuffer(h);
    return 0;
}

// Clearing *cell at the end makes a second call a no-op and lets EnsureTransformInstance start
// afresh.
int32_t ReleaseTransformInstance(InstanceCell *cell) {
    if (cell == nullptr || *cell == nullptr) return 0;
    TransformInstance *inst = static_cast<TransformInstance *>(*cell);
    if (inst->first != nullptr) {
        ReleaseTableHolder(inst->first);
        inst->first = nullptr;
    }
    if (inst->second != nullptr) {
        ReleaseTableHolder(inst->second);
        inst->second = nullptr;
    }
    FreeBuffer(inst);
    *cell = nullptr;
    return 0;
}

#ifdef ANALYSIS_TEST_HOOKS
void SetCallSiteTableFunctions(CallSiteCreateFn create, CallSiteDestroyFn destroy) {
    gCreate = create;
    gDestroy = destroy;
}
#endif
