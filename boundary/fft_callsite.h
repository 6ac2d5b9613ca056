// Per-call-site FFT tables of the transform heads.
//
// A transform head keeps, for its call site, one reference to the FFT table of
// the length it last used, so that a repeated call with the same length does
// no table work and the table stays in the engine's cache between calls (the
// cores that take a reference of their own within a call then find it there).
//
// Plain heads receive a host cell holding one TableHolder (two cells for a
// two-dimensional transform); the holder's release is registered with the
// host's cleanup registry. _IDP heads receive one cell holding a
// TransformInstance (two holders); the host releases it through the exported
// TransformUnreserveProc (ReleaseTransformInstance).
#pragma once

#include <cstdint>

#include "boundary/callsite.h"
#include "boundary/host_types.h"
#include "zm/errors.h"
#include "zm/types.h"

struct FFTTable;

// One kept table reference, a call-site record built for a length. `table`
// is null only between the holder's allocation and the creation of its
// first table.
struct TableHolder {
    FFTTable *table;

    bool fits(int32_t n) const;
    errnum build(int32_t n);  // takes a reference to the table of length n
    void release();           // gives the reference back
};

// The record of an _IDP call site. `first` keeps the one-dimensional length
// (or the first length of a two-dimensional transform), `second` the other.
struct TransformInstance {
    TableHolder *first;
    TableHolder *second;

    void release();  // releases and frees both holders
};

// Plain heads: makes sure the holder in *cell keeps a table of length n.
// 0, or -20001 (the cell then holds null and no reference is kept).
errnum EnsureCallSiteTable(InstanceCell *cell, int32_t n);

// _IDP heads: makes sure *cell holds a TransformInstance. 0 or -20001.
errnum EnsureTransformInstance(InstanceCell *cell);

// _IDP heads: makes sure the holder in *slot (&instance->first or
// &instance->second) keeps a table of length n; never calls the host.
// 0, or -20001 (the slot then holds null, the instance stays).
errnum EnsureInstanceTable(TableHolder **slot, int32_t n);

// Gives back the holder's table reference and frees the holder. This is the
// procedure registered with the host for a plain call site; always 0.
int32_t ReleaseTableHolder(void *holder);

// The table kept in a plain head's cell or an instance slot (valid after a
// successful ensure call).
inline FFTTable *CellTable(InstanceCell *cell) { return static_cast<TableHolder *>(*cell)->table; }
inline TransformInstance *CellInstance(InstanceCell *cell) { return static_cast<TransformInstance *>(*cell); }

// The two forms of a head in one call: a plain head (instance false) keeps
// its table in the holder of *cell; an _IDP head (instance true) in the
// `first` slot of the TransformInstance of *cell. On success *table is the
// kept table.
errnum EnsureHeadTable(InstanceCell *cell, bool instance, int32_t n, FFTTable **table);

// Two-dimensional heads: the plain form keeps n1 in cell1 and n2 in cell2,
// the _IDP form keeps both in the instance of cell1 (`first`, `second`);
// cell2 is not read then. n1 is ensured before n2.
errnum EnsureHeadTables2D(InstanceCell *cell1, InstanceCell *cell2, bool instance, int32_t n1, int32_t n2,
                          FFTTable **table1, FFTTable **table2);

// Releases an _IDP call site's record and both its holders, and clears the
// cell. A null cell, or a cell that holds null, is left alone. Always 0.
// Exported as TransformUnreserveProc.
int32_t ReleaseTransformInstance(InstanceCell *cell);

#ifdef ANALYSIS_TEST_HOOKS
// Test builds: route the call-site code's table requests through these (null
// restores the engine's own), so a test can log or refuse them.
using CallSiteCreateFn = FFTTable *(*)(int32_t n);
using CallSiteDestroyFn = void (*)(FFTTable *table);
void SetCallSiteTableFunctions(CallSiteCreateFn create, CallSiteDestroyFn destroy);
#endif
