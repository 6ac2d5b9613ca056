/*
 * Keeps FFT tables alive between calls of a transform head by supplying the record operations that
 * CallSite needs. A plain head's cell goes straight to Keep, which reuses a matching table or
 * releases and rebuilds it in the same holder. An _IDP head first obtains a container record, then
 * keeps its tables in that record's slots. The table pointers handed back remain owned by the
 * holders, so callers must not destroy them.
 */
#include "boundary/fft_callsite.h"

#include "fft/fft.h"

namespace {

#ifdef ANALYSIS_TEST_HOOKS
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

}  // namespace

// The null test comes first, so an empty holder never fits and Keep goes on to build.
bool TableHolder::fits(int32_t n) const { return table != nullptr && table->length == n; }

// Overwrites table without giving back an old one, so the holder must be empty; Keep ensures this
// by calling release() before a rebuild.
errnum TableHolder::build(int32_t n) {
    table = CreateTable(n);
    return table != nullptr ? kOk : kErrNoMemory;
}

// Clearing the pointer makes a second call harmless, which Keep needs: after a failed build it
// releases a holder that is already empty.
void TableHolder::release() {
    if (table != nullptr) DestroyTable(table);
    table = nullptr;
}

// Null slots are skipped, so this also works for a one-dimensional head, which never fills second,
// or after a failed build.
void TransformInstance::release() {
    // Each holder is a record of its own in its slot.
    (void)CallSite<TableHolder>::Unreserve(reinterpret_cast<InstanceCell *>(&first));
    (void)CallSite<TableHolder>::Unreserve(reinterpret_cast<InstanceCell *>(&second));
}

errnum EnsureCallSiteTable(InstanceCell *cell, int32_t n) {
    TableHolder *h = nullptr;
    return CallSite<TableHolder>::Keep(cell, CellForm::kPlain, n, &h);
}

errnum EnsureTransformInstance(InstanceCell *cell) {
    TransformInstance *inst = nullptr;
    return CallSite<TransformInstance>::Obtain(cell, &inst);
}

errnum EnsureInstanceTable(TableHolder **slot, int32_t n) {
    if (slot == nullptr) return kErrNoMemory;
    TableHolder *h = nullptr;
    // kInstance keeps the holder out of the host's cleanup registry. The instance owns it, and
    // registering it as well would free it twice.
    return CallSite<TableHolder>::Keep(reinterpret_cast<InstanceCell *>(slot), CellForm::kInstance, n, &h);
}

errnum EnsureHeadTable(InstanceCell *cell, bool instance, int32_t n, FFTTable **table) {
    *table = nullptr;
    if (!instance) {
        const errnum rc = EnsureCallSiteTable(cell, n);
        // The cell is read only after success, because a failed Keep leaves it null.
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
    // If this fails, the table for n1 stays in first for the next call, yet both output pointers
    // are still null.
    rc = EnsureInstanceTable(&inst->second, n2);
    if (rc != 0) return rc;
    *table1 = inst->first->table;
    *table2 = inst->second->table;
    return kOk;
}

int32_t ReleaseTableHolder(void *holder) { return CallSite<TableHolder>::Cleanup(holder); }

int32_t ReleaseTransformInstance(InstanceCell *cell) { return CallSite<TransformInstance>::Unreserve(cell); }

#ifdef ANALYSIS_TEST_HOOKS
// A table goes to whichever destroy function is set when it is released, not to the one paired
// with its creation.
void SetCallSiteTableFunctions(CallSiteCreateFn create, CallSiteDestroyFn destroy) {
    gCreate = create;
    gDestroy = destroy;
}
#endif
