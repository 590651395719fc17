#ifndef FUZZ_FUZZSUPPORT_H_
#define FUZZ_FUZZSUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// What every target needs: a reader that takes the harness's own parameters
// from the front of the input, and a real descriptor on the remaining bytes,
// so that the library reads them with pread/fstat as it reads an asset.

class FuzzBytes {
 public:
  FuzzBytes(const uint8_t* data, size_t size) : p_(data), n_(size) {}
  // Missing bytes read as zero: every input is usable.
  uint8_t Byte() {
    if (n_ == 0) return 0;
    --n_;
    return *p_++;
  }
  int32_t Int32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }
  const uint8_t* Rest() const { return p_; }
  size_t RestSize() const { return n_; }

 private:
  const uint8_t* p_;
  size_t n_;
};

// A memory-backed file holding the bytes, positioned at 0; -1 on failure.
int MemFile(const uint8_t* data, size_t size);

// True while the descriptor is open.
bool IsOpen(int fd);

// Region of a file of `size` bytes, as the Java side would hand it over.
// Mostly inside or just around the file; with the selector's high bits the
// raw values pass (negative offsets, lengths past the end), lengths capped
// at size + 64 KiB so the fuzzer does not merely hit allocation limits;
// a selector with its low six bits set picks a length within 3 of INT32_MAX,
// whose buffer size would overflow.
struct Region {
  int32_t offset;
  int32_t length;
};
struct RawRegion {
  uint8_t sel;
  int32_t offset;
  int32_t length;
};
RawRegion TakeRegion(FuzzBytes& in);
Region PickRegion(RawRegion raw, size_t size);

// A number text of up to 15 bytes: its length byte, then its bytes.
struct NumberText {
  char text[16];
};
NumberText TakeNumber(FuzzBytes& in);

// The number-table targets' file: N regions taken from the input, then
// the rest of it as the file's bytes on a memory descriptor, each region
// picked for the file's size. Every descriptor handed to the library comes
// from Hand(), so that AllHandedClosed() can tell, after a refusal or a
// Release(), that the library closed each one.
class TableFile {
 public:
  template <size_t N>
  TableFile(FuzzBytes& in, Region (&regions)[N]) {
    RawRegion raw[N];
    for (RawRegion& r : raw) r = TakeRegion(in);
    bytes_ = in.Rest();
    size_ = in.RestSize();
    for (size_t i = 0; i < N; ++i) regions[i] = PickRegion(raw[i], size_);
    fd_ = MemFile(bytes_, size_);
  }
  ~TableFile();
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  bool ok() const { return fd_ >= 0; }  // false: no memory descriptor could be made
  const uint8_t* bytes() const { return bytes_; }
  size_t size() const { return size_; }
  // A fresh duplicate of the file's descriptor, -1 when dup fails.
  int Hand();
  bool AllHandedClosed() const;

 private:
  static constexpr int kMostHanded = 8;
  const uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  int fd_ = -1;
  int handed_[kMostHanded] = {};
  int handedCount_ = 0;
};

// Stops the run with a crash report when an invariant does not hold.
#define FUZZ_CHECK(cond) \
  do {                   \
    if (!(cond)) std::abort(); \
  } while (0)

#endif  // FUZZ_FUZZSUPPORT_H_
