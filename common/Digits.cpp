#include "Digits.h"

int32_t ParseLeadingInt(const char* text) {
  const char* p = text;
  // The C locale's white space, as atoi skips it.
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // Accumulate the magnitude in 64 bits, capped just past the int32 range.
  const int64_t cap = static_cast<int64_t>(INT32_MAX) + 1;
  int64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > cap) magnitude = cap;
  }
  if (negative) return static_cast<int32_t>(-magnitude);  // -cap is INT32_MIN
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}
