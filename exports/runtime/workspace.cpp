// Analysis-workspace entry points. An error already set in the host's record
// is left untouched; otherwise the operation's code is stored, and a negative
// code sets the status byte.
#include "exports/head_kit.h"
#include "runtime/workspace.h"
#include "zm/types.h"

namespace {

int32_t RunWorkspaceOp(ErrorCluster *err, errnum (*op)()) {
    if (err == nullptr) {
        (void)op();
        return 0;
    }
    if (err->status != 0) return 0;
    const errnum code = op();
    err->code = code;
    if (code < 0) err->status = 1;
    return 0;
}

}  // namespace

ANALYSIS_EXPORT int32_t InitializeAnalysisWorkspaceH(void * /*unused*/, ErrorCluster *err) {
    return RunWorkspaceOp(err, zmInitializeAnalysisWorkspace);
}

ANALYSIS_EXPORT int32_t EnableAnalysisWorkspaceH(ErrorCluster *err) {
    return RunWorkspaceOp(err, zmEnableAnalysisWorkspace);
}

ANALYSIS_EXPORT int32_t DisableAnalysisWorkspaceH(ErrorCluster *err) {
    return RunWorkspaceOp(err, zmDisableAnalysisWorkspace);
}

ANALYSIS_EXPORT int32_t UninitializeAnalysisWorkspaceH(ErrorCluster *err) {
    return RunWorkspaceOp(err, zmUninitializeAnalysisWorkspace);
}
