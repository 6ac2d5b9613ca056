// FFT table exports: obtain and release a reference-counted transform table
// from the process-wide cache. Both hold the FFT cache lock for their run.
#include "exports/head_kit.h"
#include "fft/fft.h"

ANALYSIS_EXPORT FFTTable *create_kwfft_table(int32_t N) { return CreateFFTTable(N); }

ANALYSIS_EXPORT void destroy_kwfft_table(FFTTable *table) { DestroyFFTTable(table); }
