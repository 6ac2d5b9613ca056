/* Stand-in for the host process: its memory manager and cleanup registry,
 * built to catch the mistakes a head can make. Every resize moves the block,
 * poisons new memory and the size words, refuses unknown type codes, ranks
 * other than 1 and 2 and negative counts, and logs the call; the k-th resize
 * can be made to fail with a chosen status. The cleanup registry records
 * register and withdraw calls and flags any other mode or a double
 * registration. It also answers the library's allocation test hook. */
#ifndef ANALYSIS_STANDIN_HOST_H
#define ANALYSIS_STANDIN_HOST_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void **StandInHandle;

/* The host interface the library imports. */
int32_t NumericArrayResize(int32_t typeCode, int32_t numDims, StandInHandle *handle, size_t count);
int32_t RTSetCleanupProc(int32_t (*proc)(void *record), void *record, int32_t mode);

/* Status the host returns for a refused argument. */
#define STANDIN_ARG_ERROR 1
/* Byte pattern of fresh memory; the size words of a fresh block read as this. */
#define STANDIN_POISON_BYTE 0xA5
#define STANDIN_POISON_WORD ((int32_t)0xA5A5A5A5)

/* Arrays for tests. dims holds rank sizes (rank 1, 2 or 3); data, when not
 * null, supplies the elements (row-major). */
StandInHandle StandInNewArray(int32_t typeCode, int32_t rank, const int32_t *dims, const void *data);
/* A handle whose block is null (an empty array the host never allocated). */
StandInHandle StandInNewNullBlock(void);
void StandInFreeArray(StandInHandle h);
/* Element count the host last sized the block for, or -1 for an unknown block. */
int64_t StandInCapacity(StandInHandle h);

/* Fail the k-th resize from now (1-based) with the given status; k = 0 turns
 * failure injection off. */
void StandInFailResizeAt(int64_t k, int32_t status);
int64_t StandInResizeCalls(void);
/* Resizes to more than maxBytes of elements fail with status 2, as a host
 * whose memory is full would (0: no limit, the default). */
void StandInLimitResize(int64_t maxBytes);
/* The resize log since the last clear. */
int64_t StandInResizeLogSize(void);
void StandInResizeLogEntry(int64_t i, int32_t *typeCode, int32_t *rank, int64_t *count, int32_t *status);
void StandInClearResizeLog(void);

/* Fail the k-th library allocation from now (1-based); 0 turns it off. */
void StandInFailAllocAt(int64_t k);
int64_t StandInAllocCalls(void);
/* Answered to the library's allocation wrappers (test builds). */
int32_t AnalysisTestAllocShouldFail(void);

/* Cleanup registry. */
int64_t StandInCleanupLive(void);          /* registrations currently held */
int64_t StandInCleanupRegisterCalls(void); /* mode 2 calls */
int64_t StandInCleanupWithdrawCalls(void); /* mode 0 calls */
int64_t StandInCleanupFaults(void);        /* other modes, double registrations, unknown withdrawals */
int32_t StandInCleanupIsRegistered(void *record);
/* Release one call site (calls its procedure) or all; returns how many ran. */
int32_t StandInReleaseCallSite(void *record);
int32_t StandInReleaseAll(void);
/* Event log: 'R' register, 'W' withdraw, 'X' released by the host, '?' fault. */
int64_t StandInCleanupLogSize(void);
char StandInCleanupLogEntry(int64_t i, void **record);
void StandInCleanupReset(void);

#ifdef __cplusplus
}
#endif

#endif
