/* A consumer of the installed library: calls a workspace entry point. The
 * stand-in host provides the host functions the library imports. */
#include <stdio.h>
#include <string.h>

#include <analysis.h>

int main(void) {
    ErrorCluster err;
    memset(&err, 0, sizeof err);
    err.code = 42;
    if (EnableAnalysisWorkspaceH(&err) != 0 || err.code != 0 || err.status != 0) {
        fprintf(stderr, "unexpected workspace result\n");
        return 1;
    }
    printf("installed libanalysis answered: code %d\n", err.code);
    return 0;
}
