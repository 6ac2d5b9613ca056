/* A host program in miniature: it loads libanalysis.so next to the stand-in
 * host (which plays the host's memory manager) and calls the library through
 * its C interface. */
#include <stdio.h>
#include <string.h>

#include "analysis.h"

static void workspace_demo(void) {
    ErrorCluster err;
    memset(&err, 0, sizeof err);
    InitializeAnalysisWorkspaceH(NULL, &err);
    printf("InitializeAnalysisWorkspaceH   -> status %u, code %d\n", err.status, err.code);
    EnableAnalysisWorkspaceH(&err);
    printf("EnableAnalysisWorkspaceH       -> status %u, code %d\n", err.status, err.code);
    DisableAnalysisWorkspaceH(&err);
    printf("DisableAnalysisWorkspaceH      -> status %u, code %d\n", err.status, err.code);
    UninitializeAnalysisWorkspaceH(&err);
    printf("UninitializeAnalysisWorkspaceH -> status %u, code %d\n", err.status, err.code);

    /* An error already set by the host is left as it is. */
    err.status = 1;
    err.code = -1;
    EnableAnalysisWorkspaceH(&err);
    printf("with an error already set      -> status %u, code %d (untouched)\n", err.status, err.code);
}

int main(void) {
    workspace_demo();
    return 0;
}
