#ifndef COMMON_DIGITS_H_
#define COMMON_DIGITS_H_

#include <cstdint>

// atoi's syntax (leading white space, an optional sign, decimal digits up to
// the first other byte; 0 without digits) with a defined result on overflow:
// the value saturates at INT32_MAX or INT32_MIN, as strtol does for its type.
int32_t ParseLeadingInt(const char* text);

#endif  // COMMON_DIGITS_H_
