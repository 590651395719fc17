#ifndef NUMLOCATION_TABLEFORMAT_H_
#define NUMLOCATION_TABLEFORMAT_H_

#include <cstdint>

// Layout of the number-location tables, shared by the lookups, the data
// tool and the fuzz checks. No table has a header, a count or an end mark.
// Threads: constants and pure functions only; any thread at any time.
namespace tableformat {

// Keyed text tables (area, card type, city): records of key, text, CR LF.
// Keys are binary and may hold CR or LF; texts hold neither, nor NUL.
constexpr unsigned char kCR = 0x0D;
constexpr unsigned char kLF = 0x0A;
constexpr int32_t kLineEndSize = 2;   // CR LF
constexpr int32_t kAreaKeySize = 4;   // the area code, int32 little-endian
constexpr int32_t kShortKeySize = 2;  // card-type and city keys, compared as they stand
// Zero bytes that follow a keyed region in the reader's buffer.
constexpr int32_t kKeyedPad = 4;

// Haoduan tables: 5-byte records sorted by ascending segment. As 40 bits,
// most significant first: segment (14) | city code (10) | flag (8) |
// card-type code (8). Bytes left over behind the last whole record are no
// record.
constexpr int32_t kRecordSize = 5;
// Zero bytes that follow a haoduan region in the reader's buffer.
constexpr int32_t kHaoduanPad = 12;
constexpr int kMaxSegment = 9999;   // a number's 4th to 7th digits; 14 bits could hold 16383
constexpr int kMaxCityCode = 1023;  // 10 bits
constexpr int kSegmentShift = 2;    // bytes 0 and 1, big-endian, hold the segment above the city code's top bits
constexpr unsigned char kCityHighMask = 0x03;  // city code bits 9 and 8, in byte 1
constexpr int kCityLowByte = 2;                // city code bits 7 to 0
constexpr int kFlagByte = 3;                   // only zero or non-zero matters
constexpr int kCardtypeByte = 4;

inline int SegmentOf(const unsigned char* record) {
  return ((static_cast<int>(record[0]) << 8) | record[1]) >> kSegmentShift;
}

inline int CityCodeOf(const unsigned char* record) {
  return ((record[1] & kCityHighMask) << 8) | record[kCityLowByte];
}

inline void EncodeRecord(int segment, int cityCode, int flag, int cardtype, unsigned char* record) {
  record[0] = static_cast<unsigned char>((segment >> (8 - kSegmentShift)) & 0xFF);
  record[1] = static_cast<unsigned char>(((segment << kSegmentShift) & 0xFF) | ((cityCode >> 8) & kCityHighMask));
  record[kCityLowByte] = static_cast<unsigned char>(cityCode & 0xFF);
  record[kFlagByte] = static_cast<unsigned char>(flag);
  record[kCardtypeByte] = static_cast<unsigned char>(cardtype);
}

// The city table's key: the city code, high byte first.
inline void CityKey(int cityCode, unsigned char* key) {
  key[0] = static_cast<unsigned char>((cityCode >> 8) & 0xFF);
  key[1] = static_cast<unsigned char>(cityCode & 0xFF);
}

inline int CityCodeOfKey(const unsigned char* key) { return (key[0] << 8) | key[1]; }

// The keys a record yields: the city table's, and the card-type table's
// (card-type code, then 1 for a non-zero flag, else 0).
inline void CityKeyOf(const unsigned char* record, unsigned char* key) {
  key[0] = static_cast<unsigned char>(record[1] & kCityHighMask);
  key[1] = record[kCityLowByte];
}

inline void CardtypeKeyOf(const unsigned char* record, unsigned char* key) {
  key[0] = record[kCardtypeByte];
  key[1] = static_cast<unsigned char>(record[kFlagByte] != 0 ? 1 : 0);
}

}  // namespace tableformat

#endif  // NUMLOCATION_TABLEFORMAT_H_
