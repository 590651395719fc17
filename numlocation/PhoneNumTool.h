#ifndef NUMLOCATION_PHONENUMTOOL_H_
#define NUMLOCATION_PHONENUMTOOL_H_

#include <cstdint>
#include <cstdio>

#include "MemBuff.h"

// The library's one scratch buffer: every lookup reads its region into it.
extern MemBuff mBuff;

// Lookups in the keyed text tables (area, card type, city) and the
// haoduan tables, laid out as TableFormat.h says. Every text returned is a
// new[] array owned by the caller; null means not found (or not
// registered, or no buffer to be had).
// Threads: every lookup reads through the one mBuff; calls must not overlap, from whichever thread.
class PhoneNumTool {
 public:
  PhoneNumTool() = delete;

  // Area table: 4-byte little-endian keys.
  static char* GetCityByAreaCode(int32_t areaCode, FILE* stream, int32_t offset, int32_t length);
  // Card-type and city tables: 2-byte keys compared as they stand.
  static char* GetCardType(const unsigned char* key, FILE* stream, int32_t offset, int32_t length);
  static char* GetCity(const unsigned char* key, FILE* stream, int32_t offset, int32_t length);
  // The area table's text for a number text such as "010"; null for null.
  static char* SearchPhone(const char* number, FILE* stream, int32_t offset, int32_t length);

  // Segment number of the 5-byte record at `record`: its top 14 bits.
  static int GetNum4(const unsigned char* record);
  // Splits a number text into its first three bytes and the next up to four
  // (the segment digits), each NUL-terminated; prefix holds 4 bytes, digits 5.
  static void GetHaoduan(const char* number, char* prefix, char* digits);
  // Finds the segment of `number` in the haoduan region, then its card type
  // and city. 1 when the segment was found (either text may still be null),
  // 0 when not (nothing stored).
  static int SearchMobileEx(const char* number, char** cardType, char** city, FILE* haoduanFile,
                            int32_t haoduanOffset, int32_t haoduanLen, FILE* cardtypeFile,
                            int32_t cardtypeOffset, int32_t cardtypeLen, FILE* cityFile,
                            int32_t cityOffset, int32_t cityLen);

  static void Release();
};

#endif  // NUMLOCATION_PHONENUMTOOL_H_
