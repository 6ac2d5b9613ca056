// Analysis-workspace operations. The library keeps no workspace: each
// operation is empty and succeeds.
#pragma once

#include "zm/errors.h"

errnum zmInitializeAnalysisWorkspace();
errnum zmEnableAnalysisWorkspace();
errnum zmDisableAnalysisWorkspace();
errnum zmUninitializeAnalysisWorkspace();
