// The u8-length texts of the tables the kit reads (a surname, a service
// number's name, a syllable): a byte 0..255, then that many bytes. The
// writer and the bounded reader of the tables' encoders and checkers.
#ifndef TOOLS_FORMAT_TEXT8_H_
#define TOOLS_FORMAT_TEXT8_H_

#include <cstddef>
#include <string>
#include <vector>

namespace cd {

// Appends `s` as a u8-length text; the caller has checked it holds at most 255 bytes.
inline void AppendText8(std::vector<unsigned char>* out, const std::string& s) {
  out->push_back(static_cast<unsigned char>(s.size()));
  out->insert(out->end(), s.begin(), s.end());
}

// Reads u8-length texts one after another from `at` on.
class Text8Reader {
 public:
  Text8Reader(const std::vector<unsigned char>& b, size_t at) : b_(b), at_(at) {}
  // The next text, or false when it runs past the end.
  bool Next(std::string* s) {
    if (at_ >= b_.size() || b_.size() - at_ - 1 < b_[at_]) return false;
    const size_t n = b_[at_];
    s->assign(b_.begin() + static_cast<std::ptrdiff_t>(at_ + 1), b_.begin() + static_cast<std::ptrdiff_t>(at_ + 1 + n));
    at_ += 1 + n;
    return true;
  }
  [[nodiscard]] size_t at() const { return at_; }
  void Skip(size_t n) { at_ += n; }

 private:
  const std::vector<unsigned char>& b_;
  size_t at_;
};

}  // namespace cd

#endif  // TOOLS_FORMAT_TEXT8_H_
