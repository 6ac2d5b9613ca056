// Compiled by the header_check test: a head defined with the prototype the
// public header declares. It must compile.
#include "exports/head_kit.h"

ANALYSIS_EXPORT int32_t Mean_head(HostArrayHandle, double *, int32_t *) { return 0; }
