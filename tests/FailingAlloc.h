#ifndef TESTS_FAILINGALLOC_H_
#define TESTS_FAILINGALLOC_H_

// The test binary's own nothrow operator new and new[]: once armed, the
// n-th of those allocations from now on (0: the next one) answers null, as
// under memory pressure; every other allocation is the ordinary one.
void FailNothrowAllocation(long n);
void StopFailingAllocations();
// Whether the armed allocation has been reached and failed.
bool AllocationFailed();

#endif  // TESTS_FAILINGALLOC_H_
