// Compiled by the header_check test: a head whose definition differs from
// the public header's declaration (float* in place of double*). It must not
// compile.
#include "exports/head_kit.h"

ANALYSIS_EXPORT int32_t Mean_head(HostArrayHandle, float *, int32_t *) { return 0; }
