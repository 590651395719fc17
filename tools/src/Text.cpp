/*
 * Adapts the UTF-8 and modified UTF-8 codec to std::string, searches text for faults, and renders
 * text and code points for messages. The loops advance by the length the decoder returns, where 0
 * means that no valid sequence starts there: strict functions stop at that point, tolerant ones
 * pass over a single byte and go on. The Find functions return a byte offset, or -1 when they find
 * nothing.
 */
#include "Text.h"

#include <cstdio>

#include "Errors.h"

namespace cd {

namespace {

const unsigned char* Data(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

// The offset is that of the first byte of the bad sequence: the bytes 61 62 FF give 2.
long FindUtf8Fault(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    const size_t len = DecodeUtf8(Data(text) + i, text.size() - i, &cp);
    if (len == 0) return static_cast<long>(i);
    i += len;
  }
  return -1;
}

// Appends to `out` without clearing it. On failure the code points before the fault stay there.
bool Utf8CodePoints(const unsigned char* p, size_t n, std::vector<uint32_t>* out) {
  for (size_t i = 0; i < n;) {
    uint32_t cp = 0;
    const size_t len = DecodeUtf8(p + i, n - i, &cp);
    if (len == 0) return false;
    out->push_back(cp);
    i += len;
  }
  return true;
}

bool Utf8CodePoints(const std::string& text, std::vector<uint32_t>* out) {
  return Utf8CodePoints(Data(text), text.size(), out);
}

bool IsControl(uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Includes the control characters, so a caller need not test IsControl as well. The plain space
// and U+3000 are not included; callers that refuse them test for them separately.
bool IsInvisible(uint32_t c) {
  return IsControl(c) || c == 0xA0 || c == 0xAD || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

void AppendUtf8(std::string* out, uint32_t cp) {
  unsigned char b[4];
  out->append(reinterpret_cast<const char*>(b), EncodeUtf8(cp, b));
}

std::string Utf8ToMutf8(const std::string& text) {
  // The buffer is sized for the largest growth before the repair writes into it, then cut to the
  // length the repair returns.
  std::string out(text.size() * kRepairGrowth, '\0');
  out.resize(RepairModifiedUtf8(Data(text), text.size(), reinterpret_cast<unsigned char*>(&out[0])));
  return out;
}

std::string Mutf8ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    const size_t len = DecodeModifiedUtf8(Data(text) + i, text.size() - i, &cp);
    // Six bytes are a surrogate pair, the one form spelled differently in UTF-8: ED A0 BD ED B8 80
    // becomes F0 9F 98 80, U+1F600. Everything else is copied as it stands, including C0 80 and
    // malformed bytes, so the result is never longer than the input.
    if (len == 6) {
      AppendUtf8(&out, cp);
    } else {
      out.append(text, i, len == 0 ? 1 : len);
    }
    i += len == 0 ? 1 : len;
  }
  return out;
}

std::string BridgeText(const char* text) {
  std::string out;
  // The text is copied inside the callback, so nothing here depends on `valid` once it returns.
  const bool made = WithModifiedUtf8(
      text,
      [&out](const char* valid) {
        out = valid;
        return true;
      },
      false);
  if (!made) throw ToolError("out of memory");
  return out;
}

// `why` and `kind` are set only when a breach is found; only the first one is returned.
long FindMutf8Breach(const unsigned char* p, size_t len, std::string* why, std::string* kind) {
  size_t i = 0;
  while (i < len) {
    size_t n = 0;
    const Mutf8Kind k = ClassifyMutf8(p + i, len - i, &n);
    if (k == Mutf8Kind::kFourByte) {
      uint32_t cp = 0;
      (void)DecodeSequence(p + i, n, &cp);
      *why = "a 4-byte UTF-8 sequence (" + CodeName(cp) +
             "), which modified UTF-8 spells as a surrogate pair of 3-byte sequences";
      *kind = "4byte";
      return static_cast<long>(i);
    }
    // A raw NUL is classed as invalid too, so it has to be picked out before the general case to
    // get its own message.
    if (k == Mutf8Kind::kInvalid && p[i] == 0) {
      *why = "a NUL byte (texts end at the first NUL for every user)";
      *kind = "nul";
      return static_cast<long>(i);
    }
    if (k == Mutf8Kind::kInvalid) {
      char buf[8];
      std::snprintf(buf, sizeof(buf), "%02X", p[i]);
      *why = std::string("the byte ") + buf + ", which starts no well-formed modified UTF-8 sequence";
      *kind = "malformed";
      return static_cast<long>(i);
    }
    i += n;
  }
  return -1;
}

// Looks for sequences that decode but are unusual. Malformed bytes are stepped over one at a time;
// they are the concern of FindMutf8Breach.
long FindMutf8Oddity(const unsigned char* p, size_t len, std::string* why) {
  size_t i = 0;
  while (i < len) {
    uint32_t cp = 0;
    const size_t n = DecodeModifiedUtf8(p + i, len - i, &cp);
    if (n == 2 && cp == 0) {
      *why = "the encoded NUL C0 80 (U+0000 inside a text)";
      return static_cast<long>(i);
    }
    // A proper pair is decoded as one unit of 6 bytes, so a surrogate that arrives with length 3
    // has no partner.
    if (n == 3 && cp >= 0xD800 && cp <= 0xDBFF) {
      *why = "a high surrogate without its low surrogate";
      return static_cast<long>(i);
    }
    if (n == 3 && cp >= 0xDC00 && cp <= 0xDFFF) {
      *why = "a low surrogate without a high surrogate before it";
      return static_cast<long>(i);
    }
    i += n == 0 ? 1 : n;
  }
  return -1;
}

// Pads to at least four hex digits: 0x41 gives U+0041 and 0x20000 gives U+20000. A negative value
// keeps its sign in front, so -5 gives -U+0005.
std::string CodeName(int64_t code) {
  char buf[32];
  if (code < 0) {
    std::snprintf(buf, sizeof(buf), "-U+%04llX", static_cast<long long>(-code));
  } else {
    std::snprintf(buf, sizeof(buf), "U+%04llX", static_cast<long long>(code));
  }
  return buf;
}

// Keeps a message on one line and unambiguous: the bytes 41 FF 09 are shown as "A\xFF\t". Quotes
// and backslashes are escaped, so an escape cannot be mistaken for text that looks like one.
std::string ShownText(const std::string& text) {
  std::string out = "\"";
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  char buf[16];
  for (size_t i = 0; i < text.size();) {
    uint32_t c = 0;
    const size_t n = DecodeUtf8(p + i, text.size() - i, &c);
    if (n == 0) {
      std::snprintf(buf, sizeof(buf), "\\x%02X", p[i]);
      out += buf;
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (IsInvisible(c)) {
      std::snprintf(buf, sizeof(buf), "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out + "\"";
}

}  // namespace cd
