#include "Text.h"

#include <cstdio>

namespace cd {

size_t DecodeUtf8(const unsigned char* p, size_t avail, uint32_t* cp) {
  if (avail == 0) return 0;
  unsigned char c = p[0];
  if (c < 0x80) {
    *cp = c;
    return 1;
  }
  size_t len;
  uint32_t v;
  uint32_t min;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, v = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, v = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, v = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (avail < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (p[i] & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

long FindUtf8Fault(const std::string& text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp;
    size_t len = DecodeUtf8(p + i, text.size() - i, &cp);
    if (len == 0) return static_cast<long>(i);
    i += len;
  }
  return -1;
}

void AppendUtf8(std::string* out, uint32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {

// A 3-byte sequence ED A0..BF xx (high) or ED B0..BF xx (low): the unit, or 0.
uint32_t SurrogateAt(const unsigned char* p, size_t avail) {
  if (avail < 3 || p[0] != 0xED || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
  if (p[1] < 0xA0) return 0;
  return 0xD000u | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
}

void AppendUnit3(std::string* out, uint32_t unit) {
  out->push_back(static_cast<char>(0xE0 | (unit >> 12)));
  out->push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
  out->push_back(static_cast<char>(0x80 | (unit & 0x3F)));
}

}  // namespace

std::string Utf8ToMutf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp;
    size_t len = DecodeUtf8(p + i, text.size() - i, &cp);
    if (len == 4) {
      uint32_t v = cp - 0x10000;
      AppendUnit3(&out, 0xD800 + (v >> 10));
      AppendUnit3(&out, 0xDC00 + (v & 0x3FF));
    } else {
      if (len == 0) len = 1;
      out.append(text, i, len);
    }
    i += len;
  }
  return out;
}

std::string Mutf8ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t hi = SurrogateAt(p + i, text.size() - i);
    if (hi >= 0xD800 && hi <= 0xDBFF) {
      uint32_t lo = i + 6 <= text.size() ? SurrogateAt(p + i + 3, text.size() - i - 3) : 0;
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        AppendUtf8(&out, 0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00));
        i += 6;
        continue;
      }
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

long FindMutf8Breach(const unsigned char* p, size_t len, std::string* why, std::string* kind) {
  size_t i = 0;
  while (i < len) {
    unsigned char c = p[i];
    if (c == 0) {
      *why = "a NUL byte (texts end at the first NUL for every user)";
      *kind = "nul";
      return static_cast<long>(i);
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    // Encoded NUL C0 80 is legal modified UTF-8.
    if (c == 0xC0 && i + 1 < len && p[i + 1] == 0x80) {
      i += 2;
      continue;
    }
    // Surrogates, the way modified UTF-8 spells supplementary characters.
    if (SurrogateAt(p + i, len - i) != 0) {
      i += 3;
      continue;
    }
    uint32_t cp;
    size_t n = DecodeUtf8(p + i, len - i, &cp);
    if (n == 4) {
      *why = "a 4-byte UTF-8 sequence (" + CodeName(cp) +
             "), which modified UTF-8 spells as a surrogate pair of 3-byte sequences";
      *kind = "4byte";
      return static_cast<long>(i);
    }
    if (n == 0) {
      char buf[8];
      std::snprintf(buf, sizeof(buf), "%02X", c);
      *why = std::string("the byte ") + buf + ", which starts no well-formed modified UTF-8 sequence";
      *kind = "malformed";
      return static_cast<long>(i);
    }
    i += n;
  }
  return -1;
}

long FindMutf8Oddity(const unsigned char* p, size_t len, std::string* why) {
  size_t i = 0;
  while (i < len) {
    if (p[i] == 0xC0 && i + 1 < len && p[i + 1] == 0x80) {
      *why = "the encoded NUL C0 80 (U+0000 inside a text)";
      return static_cast<long>(i);
    }
    uint32_t unit = SurrogateAt(p + i, len - i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      uint32_t lo = i + 6 <= len ? SurrogateAt(p + i + 3, len - i - 3) : 0;
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        i += 6;
        continue;
      }
      *why = "a high surrogate without its low surrogate";
      return static_cast<long>(i);
    }
    if (unit >= 0xDC00) {
      *why = "a low surrogate without a high surrogate before it";
      return static_cast<long>(i);
    }
    ++i;
  }
  return -1;
}

std::string CodeName(int64_t code) {
  char buf[32];
  if (code < 0) {
    std::snprintf(buf, sizeof(buf), "-U+%04llX", static_cast<long long>(-code));
  } else {
    std::snprintf(buf, sizeof(buf), "U+%04llX", static_cast<long long>(code));
  }
  return buf;
}

}  // namespace cd
