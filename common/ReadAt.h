#ifndef COMMON_READAT_H_
#define COMMON_READAT_H_

#include <cstdint>
#include <cstdio>

// Reads up to `length` bytes at byte `offset` of the stream into `buf` and
// returns how many arrived. On a stream with a descriptor this is pread: the
// file position, which a duplicate shares with the app's descriptor and with
// the other library, is neither used nor moved, so concurrent readers of the
// same open file cannot change what a read returns. A stream without a
// descriptor is read with fseek + fread. A negative offset reads nothing.
// Safe from any thread on a descriptor stream; the stream path moves the
// stream's own position, so its callers keep to one thread at a time.
int32_t ReadAt(FILE* stream, int64_t offset, unsigned char* buf, int32_t length);

#endif  // COMMON_READAT_H_
