/*
 * Returns kOk from four stateless calls, which therefore need no order or pairing.
 */
#include "runtime/workspace.h"

errnum zmInitializeAnalysisWorkspace() { return kOk; }
errnum zmEnableAnalysisWorkspace() { return kOk; }
errnum zmDisableAnalysisWorkspace() { return kOk; }
errnum zmUninitializeAnalysisWorkspace() { return kOk; }
