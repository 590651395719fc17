// The modified-UTF-8 repair on any text: its output is always valid, valid
// input passes unchanged, and repairing twice changes nothing more.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "Mutf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A C text: what a table or dictionary hands over ends at its first zero byte.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* s = text.c_str();
  const size_t len = std::strlen(s);

  char* repaired = ToModifiedUtf8(s);
  FUZZ_CHECK(repaired != nullptr);
  const size_t out = std::strlen(repaired);
  FUZZ_CHECK(out <= 3 * len);
  FUZZ_CHECK(IsModifiedUtf8(repaired));
  if (IsModifiedUtf8(s)) FUZZ_CHECK(std::strcmp(repaired, s) == 0);

  char* again = ToModifiedUtf8(repaired);
  FUZZ_CHECK(again != nullptr && std::strcmp(again, repaired) == 0);
  delete[] again;
  delete[] repaired;

  // The classifier never claims more bytes than it may read.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
  size_t avail = size;
  while (avail > 0) {
    size_t n = 0;
    ClassifyMutf8(p, avail, &n);
    FUZZ_CHECK(n >= 1 && n <= avail);
    p += n;
    avail -= n;
  }
  return 0;
}
