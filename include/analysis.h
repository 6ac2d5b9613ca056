/* analysis.h - the C interface of libanalysis.so.
 *
 * Every exported function uses the C calling convention. Arrays cross the
 * boundary as host array handles (a pointer to a pointer to a block that holds
 * one int32 size word per dimension followed by the elements); the library
 * resizes them only through the host's NumericArrayResize. Results are int32
 * codes: 0 success, negative errors, positive warnings.
 *
 * Declarations are grouped by family; each family appends its own section
 * before the end marker. */
#ifndef ANALYSIS_H
#define ANALYSIS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Shared types ---------------------------------------------------- */

/* A host-owned resizable array. */
typedef void **HostArrayHandle;

/* Per-call-site cell kept by the host (holds the library's record or null). */
typedef void *InstanceCell;

/* Element type codes of NumericArrayResize. */
enum {
    ANALYSIS_TYPE_FLOAT64 = 10,
    ANALYSIS_TYPE_COMPLEX64 = 13,
    ANALYSIS_TYPE_INT32 = 3,
    ANALYSIS_TYPE_UINT32 = 7,
    ANALYSIS_TYPE_FLOAT32 = 9,
    ANALYSIS_TYPE_COMPLEX32 = 12,
    ANALYSIS_TYPE_BYTE = 5
};

/* Complex float64: real part, then imaginary part. */
typedef struct {
    double re;
    double im;
} AnalysisComplex;

/* The host's error record: uint8 status at byte 0 (non-zero: an error is
 * already set), int32 code at byte 4. */
typedef struct {
    uint8_t status;
    uint8_t reserved_[3];
    int32_t code;
} ErrorCluster;

/* ---- Host interface (imported from the host process) ------------------ */

int32_t NumericArrayResize(int32_t typeCode, int32_t numDims, HostArrayHandle *handle, size_t count);
int32_t RTSetCleanupProc(int32_t (*proc)(void *record), void *record, int32_t mode);

/* ---- Analysis workspace ----------------------------------------------- */

int32_t InitializeAnalysisWorkspaceH(void *unused, ErrorCluster *err);
int32_t EnableAnalysisWorkspaceH(ErrorCluster *err);
int32_t DisableAnalysisWorkspaceH(ErrorCluster *err);
int32_t UninitializeAnalysisWorkspaceH(ErrorCluster *err);

/* ---- Transforms: call sites, FFTs, spectra, Hartley, Hilbert ---------- */

/* Releases the record an _IDP transform head keeps in its cell; always 0. */
int32_t TransformUnreserveProc(InstanceCell *cell);

/* One-dimensional FFTs. Forward transforms are unscaled, inverse ones scale
 * by 1/n. offset/length select (and zero-pad) the block transformed; shift
 * non-zero gives centred order. The plain forms keep their FFT table in the
 * host cell (registered with RTSetCleanupProc), the _IDP forms in a record
 * released by TransformUnreserveProc. */
int32_t ReKWFFTH80(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset, int32_t length,
                   int32_t shift);
int32_t ReKWFFTH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
int32_t ReKWFFTHCH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
int32_t InvReKWFFTH80(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, int32_t shift);
int32_t InvReKWFFTH(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell);
int32_t InvReKWFFTHCH(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t CxKWFFTH80(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset, int32_t length,
                   int32_t shift);
int32_t CxKWFFTH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
int32_t InvCxKWFFTH80(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, int32_t shift);
int32_t InvCxKWFFTH(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell);
int32_t ReKWFFTH80_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset, int32_t length,
                       int32_t shift);
int32_t ReKWFFTHCH_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
int32_t InvReKWFFTH80_IDP(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, int32_t shift);
int32_t InvReKWFFTHCH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t CxKWFFTH80_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset, int32_t length,
                       int32_t shift);
int32_t InvCxKWFFTH80_IDP(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, int32_t shift);

/* Two-dimensional FFTs of row-major matrices. The plain forms take one cell
 * for the columns length and one for the rows length. */
int32_t ReFFT2D_H(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows, int32_t cols,
                  int32_t shift, HostArrayHandle out, InstanceCell *colsCell, InstanceCell *rowsCell);
int32_t CxFFT2D_H(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows, int32_t cols,
                  int32_t shift, HostArrayHandle out, InstanceCell *colsCell, InstanceCell *rowsCell);
int32_t ReInvFFT2D_H(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *colsCell,
                     InstanceCell *rowsCell);
int32_t CxInvFFT2D_H(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *colsCell,
                     InstanceCell *rowsCell);
int32_t ReFFT2D_H_IDP(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows, int32_t cols,
                      int32_t shift, HostArrayHandle out, InstanceCell *cell);
int32_t CxFFT2D_H_IDP(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows, int32_t cols,
                      int32_t shift, HostArrayHandle out, InstanceCell *cell);
int32_t ReInvFFT2D_H_IDP(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *cell);
int32_t CxInvFFT2D_H_IDP(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *cell);

/* Two-sided power and cross spectra (normalised by 1/n^2), the fast Hartley
 * transform and its inverse, the Hilbert transform and its inverse. SpectrumH,
 * FHTH, InvFHTH and the Hilbert heads work in place on x. */
int32_t SpectrumH(HostArrayHandle x, InstanceCell *cell);
int32_t SpectrumH_IDP(HostArrayHandle x, InstanceCell *cell);
int32_t CxSpectrumH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
int32_t CxSpectrumH_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
int32_t CrossSpectrumH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t CrossSpectrumH_IDP(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t CxCrossSpectrumH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t CxCrossSpectrumH_IDP(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t FHTH(HostArrayHandle x, InstanceCell *cell);
int32_t FHTH_IDP(HostArrayHandle x, InstanceCell *cell);
int32_t InvFHTH(HostArrayHandle x, InstanceCell *cell);
int32_t InvFHTH_IDP(HostArrayHandle x, InstanceCell *cell);
int32_t FastHilbertTransformH(HostArrayHandle x, InstanceCell *cell);
int32_t FastHilbertTransformH_IDP(HostArrayHandle x, InstanceCell *cell);
int32_t InvFastHilbertTransformH(HostArrayHandle x, InstanceCell *cell);
int32_t InvFastHilbertTransformH_IDP(HostArrayHandle x, InstanceCell *cell);

/* ---- FFT tables -------------------------------------------------------- */

/* A reference-counted plan for one transform length, shared through the
 * library's table cache. Opaque to callers. */
typedef struct FFTTable FFTTable;

/* Returns a table of length N holding one new reference, or null when N < 1
 * or memory runs out. Every successful create is matched by one destroy. */
FFTTable *create_kwfft_table(int32_t N);
/* Gives one reference back; the last one frees the table. Null does nothing. */
void destroy_kwfft_table(FFTTable *table);

/* ---- end of declarations ---------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* ANALYSIS_H */
