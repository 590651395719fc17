#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Chinese2PinyinManager.h"
#include "FailingAlloc.h"
#include "LogCapture.h"
#include "PinyinManagerView.h"
#include "TestFiles.h"

namespace {

using Readings = std::vector<std::string>;

// One section as laid out in the file; an absent entry is not written at all.
struct SectionLayout {
  int32_t first;
  int32_t last;
  std::vector<Readings> entries;  // stored order
  int32_t count = -1;             // character count; -1: entries.size()
  int32_t word0 = 0;
};

ByteString Entry(int32_t base, int32_t code, const Readings& stored) {
  ByteString b = Le16(static_cast<int16_t>(code - base));
  b.push_back(static_cast<char>(stored.size()));
  for (const std::string& r : stored) b += static_cast<char>(r.size()) + r;
  return b;
}

// A dictionary laid out back to back: header, index, sections.
ByteString Dictionary(int32_t base, const std::vector<SectionLayout>& sections) {
  ByteString data;
  std::vector<int32_t> offsets;
  int32_t at = 12 + 20 * static_cast<int32_t>(sections.size());
  for (const SectionLayout& s : sections) {
    offsets.push_back(at);
    ByteString sec(6, '\0');
    for (size_t i = 0; i < s.entries.size(); ++i) sec += Entry(base, s.first + static_cast<int32_t>(i), s.entries[i]);
    data += sec;
    at += static_cast<int32_t>(sec.size());
  }
  ByteString out = Le32(1) + Le32(base) + Le32(static_cast<int32_t>(sections.size()));
  for (size_t i = 0; i < sections.size(); ++i) {
    const SectionLayout& s = sections[i];
    out += Le32(s.word0) + Le32(s.count >= 0 ? s.count : static_cast<int32_t>(s.entries.size())) + Le32(s.first) +
           Le32(s.last) + Le32(offsets[i]);
  }
  return out + data;
}

// The 58-byte example dictionary.
const unsigned char kExample[] = {
    0x01, 0x00, 0x00, 0x00, 0x00, 0x4E, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x4E, 0x00, 0x00, 0x01, 0x4E, 0x00, 0x00, 0x20, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x79, 0x69, 0x01,
    0x00, 0x02, 0x04, 0x64, 0x69, 0x6E, 0x67, 0x05, 0x7A, 0x68, 0x65, 0x6E, 0x67,
};

std::optional<Readings> List(const PinyinNode* head) {
  if (head == nullptr) return std::nullopt;
  Readings r;
  for (const PinyinNode* n = head; n != nullptr; n = n->pNext) r.push_back(n->pStr != nullptr ? n->pStr : "<null>");
  return r;
}

// Counts the bytes a stream serves, to see what a lookup touches.
struct CountingStream {
  explicit CountingStream(const ByteString& content) : file(content) {
    fd = file.OpenFd();
    cookie_io_functions_t io = {&Read, nullptr, &Seek, &Close};
    stream = fopencookie(this, "rb", io);
    setvbuf(stream, nullptr, _IONBF, 0);  // no read-ahead hides what was asked for
  }
  static ssize_t Read(void* c, char* buf, size_t size) {
    auto* self = static_cast<CountingStream*>(c);
    ssize_t n = read(self->fd, buf, size);
    if (n > 0) self->bytes += n;
    return n;
  }
  static int Seek(void* c, off64_t* pos, int whence) {
    off64_t r = lseek64(static_cast<CountingStream*>(c)->fd, *pos, whence);  // 64-bit on 32-bit machines too
    if (r < 0) return -1;
    *pos = r;
    return 0;
  }
  static int Close(void* c) { return close(static_cast<CountingStream*>(c)->fd); }
  TempFile file;
  int fd = -1;
  long bytes = 0;  // bytes served to the reader
  FILE* stream = nullptr;
};

class PinyinManagerTest : public ::testing::Test {
 protected:
  ~PinyinManagerTest() override {
    if (Chinese2PinyinManager::sInstance != nullptr) Chinese2PinyinManager::sInstance->Release();
  }

  // Loads `dict` placed at offset 17 of a larger file; returns the log lines.
  std::string Load(const ByteString& dict, int32_t length = -1) {
    file_.reset(new TempFile(Junk(17) + dict + Junk(5)));
    mgr_ = Chinese2PinyinManager::Instance(file_->OpenStream(), 17,
                                           length >= 0 ? length : static_cast<int32_t>(dict.size()));
    return log_.Take();
  }
  std::optional<Readings> Get(int32_t code) { return List(mgr_->GetPinyin(code)); }
  const Section* Sections() const { return PinyinManagerView::Sections(*mgr_); }

  LogCapture log_;
  std::unique_ptr<TempFile> file_;
  Chinese2PinyinManager* mgr_ = nullptr;
};

}  // namespace

TEST_F(PinyinManagerTest, ReadsTheExampleDictionary) {
  const std::string log = Load(ByteString(reinterpret_cast<const char*>(kExample), sizeof(kExample)));
  EXPECT_EQ(log,
            "I/Glyphtone_Native: Init in\n"
            "I/Glyphtone_Native: file size=58 \n"
            "I/Glyphtone_Native: Init out\n"
            "I/Glyphtone_Native: Instance out Init = 1\n");
  ASSERT_TRUE(mgr_->Accepted());
  EXPECT_EQ(Sections()[0].mLength, 26);
  EXPECT_EQ(Sections()[0].pHanzis, nullptr);  // nothing read before the first lookup
  EXPECT_EQ(Get(0x4E00), (Readings{"yi"}));
  EXPECT_EQ(Get(0x4E01), (Readings{"ding", "zheng"}));
  EXPECT_EQ(Get(0x4E02), std::nullopt);
  EXPECT_EQ(Get(0x4DFF), std::nullopt);
}

TEST_F(PinyinManagerTest, RejectedHeadersKeepTheStreamAndAnswerNothing) {
  const ByteString body = Le32(0) + Le32(1) + Le32(0x4E00) + Le32(0x4E00) + Le32(32) + ByteString(6, '\0') +
                     Entry(0x4E00, 0x4E00, {"yi"});
  struct Case {
    const char* what;
    ByteString dict;
  } cases[] = {
      {"version 2", Le32(2) + Le32(0x4E00) + Le32(1) + body},
      {"count 0", Le32(1) + Le32(0x4E00) + Le32(0) + body},
      {"count 10000", Le32(1) + Le32(0x4E00) + Le32(10000) + body},
      {"negative count", Le32(1) + Le32(0x4E00) + Le32(-1) + body},
      {"no version word", ByteString("\x01\x00", 2)},
      {"empty", ByteString()},
  };
  for (const Case& c : cases) {
    const std::string log = Load(c.dict);
    EXPECT_NE(log.find("Instance out Init = -1\n"), std::string::npos) << c.what;
    EXPECT_EQ(log.find("Init out"), std::string::npos) << c.what;
    EXPECT_FALSE(mgr_->Accepted()) << c.what;
    EXPECT_EQ(Get(0x4E00), std::nullopt) << c.what;
    int fd = fileno(PinyinManagerView::Stream(*mgr_));
    mgr_->Release();
    EXPECT_TRUE(FdClosed(fd)) << c.what;
    EXPECT_EQ(Chinese2PinyinManager::sInstance, nullptr);
  }
}

TEST_F(PinyinManagerTest, FailedSeekRejectsTheDictionary) {
  TempFile f(ByteString(reinterpret_cast<const char*>(kExample), sizeof(kExample)));
  FILE* s = f.OpenStream();
  ASSERT_EQ(fseek(s, 0, SEEK_SET), 0);  // a position where a valid header sits
  mgr_ = Chinese2PinyinManager::Instance(s, -8, sizeof(kExample));
  EXPECT_FALSE(mgr_->Accepted());
}

TEST_F(PinyinManagerTest, ReadingListsKeepTheFirstStoredReadingFirst) {
  Load(Dictionary(0x5000, {{0x5000, 0x5004, {{"a", "b", "c", "d"}, {"a", "b"}, {"solo"}, {}, {"", "x"}}}}));
  EXPECT_EQ(Get(0x5000), (Readings{"a", "d", "c", "b"}));
  EXPECT_EQ(Get(0x5001), (Readings{"a", "b"}));
  EXPECT_EQ(Get(0x5002), (Readings{"solo"}));
  EXPECT_EQ(Get(0x5003), (Readings{"<null>"}));  // reading count 0: one node without text
  EXPECT_EQ(Get(0x5004), (Readings{"", "x"}));
  EXPECT_EQ(Sections()[0].pHanzis[0].mCode, 0x5000);
}

TEST_F(PinyinManagerTest, PositionsOutsideTheStoredEntries) {
  // Range wider than the character count; fewer entries than the count;
  // a section of its header alone; a code offset of -1 (base minus one).
  Load(Dictionary(0x6000, {{0x6000, 0x6009, {{"p0"}, {"p1"}}, 2},
                           {0x6010, 0x6013, {{"q0"}}, 4},
                           {0x6020, 0x6022, {}, 3},
                           {0x5FFF, 0x5FFF, {{"minus"}}}}));
  EXPECT_EQ(Get(0x6001), (Readings{"p1"}));
  EXPECT_EQ(Get(0x6002), std::nullopt);  // position equals the count
  EXPECT_EQ(Get(0x6010), (Readings{"q0"}));
  EXPECT_EQ(Get(0x6011), std::nullopt);  // no entry stored there
  EXPECT_EQ(Get(0x6020), std::nullopt);
  EXPECT_EQ(Get(0x5FFF), (Readings{"minus"}));
  EXPECT_EQ(Sections()[3].pHanzis[0].mCode, 0x5FFF);
  EXPECT_EQ(Get(0x600A), std::nullopt);  // between ranges
}

TEST_F(PinyinManagerTest, OverlappingRangesAnswerFromTheEarlierSectionAlone) {
  Load(Dictionary(0x7000, {{0x7000, 0x7003, {{"early0"}}, 4}, {0x7000, 0x7003, {{"late0"}, {"late1"}}}}));
  EXPECT_EQ(Get(0x7000), (Readings{"early0"}));
  EXPECT_EQ(Get(0x7001), std::nullopt);  // even though the later section holds it
}

TEST_F(PinyinManagerTest, SectionsAreReadOnceOnFirstUse) {
  CountingStream cs(Junk(4) + Dictionary(0x8000, {{0x8000, 0x8001, {{"a"}, {"b"}}}, {0x8100, 0x8100, {{"c"}}}}));
  struct stat st;
  ASSERT_EQ(stat(cs.file.path().c_str(), &st), 0);
  mgr_ = Chinese2PinyinManager::Instance(cs.stream, 4, static_cast<int32_t>(st.st_size - 4));
  EXPECT_EQ(cs.bytes, 12 + 2 * 20);  // the header and the index only
  EXPECT_EQ(Get(0x8001), (Readings{"b"}));
  const long first = 6 + 2 * 5;
  EXPECT_EQ(cs.bytes, 52 + first);
  EXPECT_EQ(Get(0x8000), (Readings{"a"}));
  EXPECT_EQ(Get(0x8002), std::nullopt);
  EXPECT_EQ(cs.bytes, 52 + first);
  EXPECT_EQ(Sections()[1].pHanzis, nullptr);
  EXPECT_EQ(Get(0x8100), (Readings{"c"}));
  EXPECT_EQ(cs.bytes, 52 + first + 6 + 5);

  // A second Instance returns the same manager and reads nothing.
  TempFile other(ByteString(reinterpret_cast<const char*>(kExample), sizeof(kExample)));
  FILE* unused = other.OpenStream();
  EXPECT_EQ(Chinese2PinyinManager::Instance(unused, 0, sizeof(kExample)), mgr_);
  EXPECT_EQ(cs.bytes, 52 + first + 6 + 5);
  EXPECT_EQ(PinyinManagerView::Stream(*mgr_), cs.stream);
  fclose(unused);
  mgr_->Release();  // closes the counting stream while it still exists
}

TEST_F(PinyinManagerTest, ReleaseThenInstanceReadsTheNewDictionary) {
  Load(Dictionary(0x9000, {{0x9000, 0x9000, {{"old"}}}}));
  EXPECT_EQ(Get(0x9000), (Readings{"old"}));
  mgr_->Release();
  EXPECT_EQ(Chinese2PinyinManager::sInstance, nullptr);
  Load(Dictionary(0x9000, {{0x9000, 0x9000, {{"new"}}}}));
  EXPECT_EQ(Get(0x9000), (Readings{"new"}));
}

TEST_F(PinyinManagerTest, SectionCountLimitsAreAccepted) {
  std::vector<SectionLayout> many;
  for (int i = 0; i < 9999; ++i) many.push_back({0x10000 + 2 * i, 0x10000 + 2 * i, {{std::to_string(i)}}});
  Load(Dictionary(0x10000 + 9999, many));
  ASSERT_EQ(PinyinManagerView::SectionCount(*mgr_), 9999);
  EXPECT_EQ(Get(0x10000), (Readings{"0"}));
  EXPECT_EQ(Get(0x10000 + 2 * 9998), (Readings{"9998"}));
  EXPECT_EQ(Get(0x10001), std::nullopt);
}

TEST_F(PinyinManagerTest, MalformedSectionsParseOnlyWhatIsThere) {
  // More entries than the count: only the count is kept.
  Load(Dictionary(0xA000, {{0xA000, 0xA002, {{"a"}, {"b"}, {"c"}}, 1}}));
  EXPECT_EQ(Get(0xA000), (Readings{"a"}));
  EXPECT_EQ(Sections()[0].mLoadedCount, 1);
  mgr_->Release();

  // The last entry's reading runs past the region end: that entry is dropped.
  ByteString dict = Dictionary(0xA000, {{0xA000, 0xA001, {{"ok"}, {"cut"}}}});
  Load(dict, static_cast<int32_t>(dict.size()) - 1);
  EXPECT_EQ(Get(0xA000), (Readings{"ok"}));
  EXPECT_EQ(Get(0xA001), std::nullopt);
  mgr_->Release();

  // A huge character count over a few bytes allocates only what they can hold.
  Load(Dictionary(0xA000, {{0xA000, INT32_MAX, {{"x"}}, INT32_MAX}}));
  EXPECT_EQ(Get(0xA000), (Readings{"x"}));
  EXPECT_EQ(Get(INT32_MAX), std::nullopt);
  EXPECT_LE(Sections()[0].mLoadedCount, 2);
  mgr_->Release();

  // A region length far beyond the stream's end: the last section's read,
  // and what it allocates, stop at the end of the stream.
  const ByteString small = Dictionary(0xA000, {{0xA000, 0xA000, {{"z"}}}});
  Load(small, INT32_MAX);
  EXPECT_EQ(Get(0xA000), (Readings{"z"}));
  EXPECT_LE(PinyinManagerView::LoadedBytes(*mgr_), static_cast<int64_t>(small.size()) + 5);
  mgr_->Release();

  // Data offsets that go backwards (a negative length), or far beyond the
  // stream, or overflow when added to the region offset.
  ByteString header = Le32(1) + Le32(0xA000) + Le32(3);
  ByteString index = Le32(0) + Le32(1) + Le32(0xA000) + Le32(0xA000) + Le32(200) +  //
                Le32(0) + Le32(1) + Le32(0xA001) + Le32(0xA001) + Le32(72) +    //
                Le32(0) + Le32(1) + Le32(0xA002) + Le32(0xA002) + Le32(INT32_MAX);
  Load(header + index + ByteString(6, '\0') + Entry(0xA000, 0xA001, {"y"}));
  EXPECT_EQ(Sections()[0].mLength, -1);
  EXPECT_EQ(Get(0xA000), std::nullopt);
  EXPECT_EQ(Get(0xA002), std::nullopt);
  mgr_->Release();

  // An index cut short: entries not read describe no section.
  ByteString twoSections = Dictionary(0xA000, {{0xA000, 0xA000, {{"first"}}}, {0xA001, 0xA001, {{"second"}}}});
  Load(twoSections.substr(0, 12 + 20 + 10), 200);
  EXPECT_EQ(Get(0xA001), std::nullopt);
  EXPECT_EQ(Get(0), std::nullopt);
}

TEST_F(PinyinManagerTest, OverlappingSectionDataLoadsNoMoreBytesThanTheRegionHolds) {
  // Six index entries alternating between two data offsets: every entry at
  // the first spans the same 210 bytes up to the second, which is where the
  // entries in between begin and end at once (a negative length).
  const int32_t base = 0xC000;
  const int32_t first = 12 + 6 * 20;
  const ByteString shared = ByteString(6, '\0') + Entry(base, base, {std::string(200, 'a')});
  const ByteString last = ByteString(6, '\0') + Entry(base, base + 0x50, {"last"});
  const int32_t second = first + static_cast<int32_t>(shared.size());
  ByteString dict = Le32(1) + Le32(base) + Le32(6);
  for (int32_t i = 0; i < 6; ++i) {
    dict += Le32(0) + Le32(1) + Le32(base + 0x10 * i) + Le32(base + 0x10 * i) + Le32(i % 2 == 0 ? first : second);
  }
  dict += shared + last;
  Load(dict);

  EXPECT_EQ(Get(base), (Readings{std::string(200, 'a')}));
  EXPECT_EQ(log_.Take(), "");
  EXPECT_EQ(Get(base + 0x20), std::nullopt);  // 420 section bytes would exceed the 356 of the region
  EXPECT_EQ(log_.Take(),
            "E/Glyphtone_Native: section 2 left empty: its 210 bytes would bring the loaded sections past the 356 "
            "bytes of the dictionary\n");
  EXPECT_EQ(Get(base + 0x20), std::nullopt);  // and stays empty
  EXPECT_EQ(Get(base + 0x40), std::nullopt);
  EXPECT_EQ(Get(base + 0x10), std::nullopt);  // a negative length: no data, nothing charged
  EXPECT_EQ(Get(base + 0x50), (Readings{"last"}));
  EXPECT_EQ(PinyinManagerView::LoadedBytes(*mgr_), 210 + static_cast<int64_t>(last.size()));
  EXPECT_EQ(log_.Take(),
            "E/Glyphtone_Native: section 4 left empty: its 210 bytes would bring the loaded sections past the 356 "
            "bytes of the dictionary\n");
}

TEST_F(PinyinManagerTest, AllocationFailureDropsTheSectionWholeAndALaterLookupTriesAgain) {
  // The long reading makes the section most of the region: were a dropped
  // parse still counted, its second parse would not fit.
  const std::string longText(250, 'x');
  const ByteString dict = Dictionary(0xB000, {{0xB000, 0xB003, {{"chè", "shè", "dié"}, {longText}, {}, {"a", "b"}}},
                                         {0xB100, 0xB100, {{"other"}}}});
  Load(dict);
  long failures = 0;
  for (long n = 0;; ++n) {
    FailNothrowAllocation(n);  // each allocation of the section's load in turn
    const std::optional<Readings> got = Get(0xB001);
    const bool failed = AllocationFailed();
    StopFailingAllocations();
    if (!failed) {
      EXPECT_EQ(got, (Readings{longText}));
      break;
    }
    ++failures;
    EXPECT_EQ(got, std::nullopt) << n;
    EXPECT_EQ(Sections()[0].pHanzis, nullptr) << n;  // nothing half-built kept
    EXPECT_EQ(PinyinManagerView::LoadedBytes(*mgr_), 0) << n;
    EXPECT_EQ(Get(0xB000), (Readings{"chè", "dié", "shè"})) << n;
    EXPECT_EQ(Get(0xB001), (Readings{longText})) << n;
    EXPECT_EQ(Get(0xB002), (Readings{"<null>"})) << n;
    EXPECT_EQ(Get(0xB003), (Readings{"a", "b"})) << n;
    EXPECT_EQ(Get(0xB100), (Readings{"other"})) << n;
    mgr_->Release();
    Load(dict);
  }
  EXPECT_EQ(failures, 14);  // the record array, 7 nodes and 6 texts: every allocation of the load
}

TEST_F(PinyinManagerTest, AnswersAlikeWithAndWithoutTheDirectIndex) {
  // A range up to INT32_MAX spans too many codes to index: lookups scan.
  for (const bool wide : {false, true}) {
    Load(Dictionary(0xD000, {{0xD000, 0xD001, {{"a"}, {"b"}}},
                             {0xD000, wide ? INT32_MAX : 0xD005, {{"x"}, {"y"}, {"c"}, {"d"}}}}));
    EXPECT_EQ(PinyinManagerView::Indexed(*mgr_), !wide);
    EXPECT_EQ(Get(0xD000), (Readings{"a"})) << wide;
    EXPECT_EQ(Get(0xD001), (Readings{"b"})) << wide;
    EXPECT_EQ(Get(0xD003), (Readings{"d"})) << wide;
    EXPECT_EQ(Get(0xD004), std::nullopt) << wide;  // past the character count
    EXPECT_EQ(Get(0xCFFF), std::nullopt) << wide;
    mgr_->Release();
  }
}
