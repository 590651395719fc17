// Text coding as the tool needs it, on common/Mutf8.h: source texts (UTF-8)
// to stored texts (modified UTF-8) and back, the checks of stored texts with
// a sentence for the report, code names.
#ifndef TOOLS_TEXT_H_
#define TOOLS_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Mutf8.h"

namespace cd {

// Where `text` is not well-formed UTF-8: the byte index of the first fault,
// or -1 when it is well formed.
long FindUtf8Fault(const std::string& text);
// The code points of strict UTF-8 text, or false at the first malformed
// sequence.
bool Utf8CodePoints(const unsigned char* p, size_t n, std::vector<uint32_t>* out);
bool Utf8CodePoints(const std::string& text, std::vector<uint32_t>* out);

// C0 controls, DEL and C1 controls (U+0080..U+009F).
bool IsControl(uint32_t c);
// The controls and the characters that show nothing: no-break and zero-width
// spaces, the soft hyphen, direction marks and embeddings, U+FEFF.
bool IsInvisible(uint32_t c);
void AppendUtf8(std::string* out, uint32_t cp);

// UTF-8 to modified UTF-8 as the bridge repairs it: supplementary characters
// become surrogate pairs of 3-byte sequences, malformed bytes U+FFFD.
std::string Utf8ToMutf8(const std::string& text);
// Modified UTF-8 back to UTF-8: surrogate pairs become 4-byte sequences;
// everything else is copied as it stands.
std::string Mutf8ToUtf8(const std::string& text);

// The text as the bridge hands it to the VM (NewStringFromText): as it
// stands when valid modified UTF-8, else repaired.
std::string BridgeText(const char* text);

// Finds the first breach of the modified UTF-8 rules in bytes [0, len) as
// the files must hold them: NUL bytes, malformed sequences, 4-byte UTF-8
// sequences. Returns the byte index or -1, with a sentence in *why and, in
// *kind, "nul", "4byte" or "malformed".
long FindMutf8Breach(const unsigned char* p, size_t len, std::string* why, std::string* kind);
// Lone surrogates and the encoded NUL (C0 80) are valid modified UTF-8 but no
// sound text: the byte index of the first one, or -1.
long FindMutf8Oddity(const unsigned char* p, size_t len, std::string* why);

std::string CodeName(int64_t code);  // "U+4E2D"

// UTF-8 text in double quotes with every character visible: \" \\ \t \r \n,
// and \uXXXX for the other control characters and for the invisible ones
// (no-break and zero-width spaces, direction marks, U+FEFF); a malformed
// byte as \xNN. The kit's manifest reader quotes alike.
std::string ShownText(const std::string& text);

}  // namespace cd

#endif  // TOOLS_TEXT_H_
