/* Compiled as C99: the public header needs no C++ and declares every export. */
#include <stdio.h>
#include <string.h>

#include "analysis.h"

extern const unsigned kAllExportCount;

int main(void) {
    ErrorCluster err;
    memset(&err, 0, sizeof err);
    err.code = 12345;
    if (InitializeAnalysisWorkspaceH(NULL, &err) != 0 || err.code != 0 || err.status != 0) {
        fprintf(stderr, "workspace call from C failed\n");
        return 1;
    }
    printf("%u exports declared\n", kAllExportCount);
    return kAllExportCount > 0 ? 0 : 1;
}
