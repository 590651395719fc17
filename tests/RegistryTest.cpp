/*
 * Checks how tables are registered, refused, looked up and released, and which table a key
 * reaches. The registry is process-wide state: InitFileHandler() fills it, the registryview calls
 * read it back, and Release() empties it, so each test has to end with an empty registry. A
 * registered descriptor belongs to the registry until Release(), and a refused one is closed at
 * once, which is why the tests hand over a fresh descriptor for each registration.
 */
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhoneNumTool.h"
#include "Registry.h"
#include "RegistryView.h"
#include "TestFiles.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  // Twelve bytes in all: four for the little-endian key 10, six for the UTF-8 text and two for the
  // line end. Lengths of 12 below cover exactly this entry.
  RegistryTest() : file_(Le32(10) + "北京\r\n") {}
  ~RegistryTest() override { Release(); }

  int Fd() { return file_.OpenFd(); }

  // Keys of the haoduan list, head first.
  static std::vector<int> ListKeys() {
    std::vector<int> keys;
    for (int32_t i = 0; registryview::HaoduanAt(i) != nullptr; ++i) keys.push_back(registryview::HaoduanAt(i)->mKey);
    return keys;
  }

  // mOffset of the table found under `key`; -1 when none is.
  static int32_t FoundOffset(int32_t key) {
    const HaoduanFile* table = FindHaoduanFile(key);
    return table != nullptr ? table->mOffset : -1;
  }

  static FILE* Stream(int kind) { return registryview::SingleTable(kind).pFile; }

  TempFile file_;
};

}  // namespace

TEST_F(RegistryTest, SingleTableKindsTakeOneTableEach) {
  for (int kind : {kAreaTable, kCardtypeTable, kCityTable}) {
    // Offset 3 and length 40 reach past the 12-byte file and are still accepted: registering does
    // not compare the region with the file size.
    EXPECT_EQ(InitFileHandler(kind, Fd(), 3, 40, 99), kRegistered) << kind;
    int second = Fd();
    EXPECT_EQ(InitFileHandler(kind, second, 5, 50, 99), kRefused) << kind;
    // Has to come before the next Fd(), since open() hands out the lowest free number and would
    // make a closed descriptor look open again.
    EXPECT_TRUE(FdClosed(second)) << "a refused descriptor is closed";
  }
  // The first registration stays in use.
  EXPECT_EQ(registryview::SingleTable(kAreaTable).mOffset, 3);
  EXPECT_EQ(registryview::SingleTable(kAreaTable).mLen, 40);
  EXPECT_NE(Stream(kCardtypeTable), nullptr);
  EXPECT_NE(Stream(kCityTable), nullptr);
  EXPECT_EQ(ListKeys(), std::vector<int>{});
}

TEST_F(RegistryTest, RefusesUnknownKindsAndUnusableDescriptors) {
  for (int kind : {-1, 4, 7}) {
    int fd = Fd();
    EXPECT_EQ(InitFileHandler(kind, fd, 0, 10, 0), kRefused) << kind;
    EXPECT_TRUE(FdClosed(fd));
  }
  for (int kind : {kAreaTable, kHaoduanTable}) EXPECT_EQ(InitFileHandler(kind, -1, 0, 10, 0), kRefused);
  int closed = Fd();
  // Leaves a number that is not negative but no longer open, so a check for negative values alone
  // would not refuse it.
  close(closed);
  EXPECT_EQ(InitFileHandler(kCityTable, closed, 8, 10, 0), kRefused);
  EXPECT_EQ(Stream(kCityTable), nullptr);
  EXPECT_EQ(Stream(kAreaTable), nullptr);
  EXPECT_EQ(ListKeys(), std::vector<int>{});
}

TEST_F(RegistryTest, HaoduanListKeepsTheFirstAsHeadAndFindsByKey) {
  // A(5), B(7), C(5): the list reads A, C, B and key 5 finds the head A.
  ASSERT_EQ(InitFileHandler(kHaoduanTable, Fd(), 1, 10, 5), kRegistered);
  ASSERT_EQ(InitFileHandler(kHaoduanTable, Fd(), 2, 10, 7), kRegistered);
  ASSERT_EQ(InitFileHandler(kHaoduanTable, Fd(), 3, 10, 5), kRegistered);
  EXPECT_EQ(ListKeys(), (std::vector<int>{5, 5, 7}));
  EXPECT_EQ(FoundOffset(5), 1);
  // D(7) goes right behind the head: A, D, C, B; key 7 finds D.
  ASSERT_EQ(InitFileHandler(kHaoduanTable, Fd(), 4, 10, 7), kRegistered);
  EXPECT_EQ(FoundOffset(7), 4);
  EXPECT_EQ(FoundOffset(6), -1);
  // Zero and negative keys are ordinary keys, INT32_MIN included; none of them is reserved to mean
  // no table.
  for (int key : {0, -3, INT32_MIN}) EXPECT_EQ(InitFileHandler(kHaoduanTable, Fd(), 9, 10, key), kRegistered);
  EXPECT_EQ(FoundOffset(INT32_MIN), 9);
}

TEST_F(RegistryTest, NewestWinsWhenTheHeadLacksTheKey) {
  InitFileHandler(kHaoduanTable, Fd(), 1, 10, 7);
  InitFileHandler(kHaoduanTable, Fd(), 2, 10, 5);
  // The list now reads 7, 5 (offset 3), 5 (offset 2), because a new table goes in right behind the
  // head; the search from the head meets offset 3 first.
  InitFileHandler(kHaoduanTable, Fd(), 3, 10, 5);
  EXPECT_EQ(FoundOffset(5), 3);
}

TEST_F(RegistryTest, ReleaseClosesEverythingAndAllowsRegisteringAgain) {
  int area = Fd();
  int haoduan = Fd();
  ASSERT_EQ(InitFileHandler(kAreaTable, area, 0, 12, 0), kRegistered);
  ASSERT_EQ(InitFileHandler(kHaoduanTable, haoduan, 0, 10, 1), kRegistered);
  char* text = SearchAreaCode("010");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "北京");
  delete[] text;
  // The lookup has to leave a buffer behind, or the null check after Release() would prove
  // nothing.
  ASSERT_NE(mBuff.pBuff, nullptr);

  Release();
  EXPECT_TRUE(FdClosed(area));
  EXPECT_TRUE(FdClosed(haoduan));
  EXPECT_EQ(Stream(kAreaTable), nullptr);
  EXPECT_EQ(ListKeys(), std::vector<int>{});
  EXPECT_EQ(mBuff.pBuff, nullptr);
  Release();  // harmless when empty

  EXPECT_EQ(InitFileHandler(kAreaTable, Fd(), 0, 12, 0), kRegistered);
  InitFileHandler(kHaoduanTable, Fd(), 0, 10, 2);
  InitFileHandler(kHaoduanTable, Fd(), 0, 10, 3);
  EXPECT_EQ(ListKeys(), (std::vector<int>{2, 3}));
}

TEST(RegistryLookupTest, MobileLookupTakesTheTablesRegisteredNow) {
  // Segment 1: city code 5, flag 0, card type 1; then the city table.
  const ByteString haoduan{0x00, 0x04, 0x05, 0x00, 0x01};
  TempFile file(haoduan + ByteString{0x00, 0x05} + "北京\r\n");
  ASSERT_EQ(InitFileHandler(kHaoduanTable, file.OpenFd(), 0, 5, 138), kRegistered);
  ASSERT_EQ(InitFileHandler(kCityTable, file.OpenFd(), 5, 10, 0), kRegistered);

  // "-" for an output not written, "<null>" for a null text.
  char untouched = 0;
  auto take = [&](char* text) {
    if (text == &untouched) return std::string("-");
    std::string s = text != nullptr ? text : "<null>";
    delete[] text;
    return s;
  };
  struct Case {
    int32_t key;
    const char* number;
    int result;
    std::string cardType, city;
  } cases[] = {
      {138, "1380001", 1, "<null>", "北京"},  // no card-type table registered
      {138, "1380002", 0, "-", "-"},
      {138, nullptr, 0, "-", "-"},
      {139, "1380001", kNoHaoduanTable, "-", "-"},
  };
  for (const Case& c : cases) {
    char* cardType = &untouched;
    char* city = &untouched;
    EXPECT_EQ(SearchMobileByKey(c.key, c.number, &cardType, &city), c.result) << c.key;
    EXPECT_EQ(take(cardType), c.cardType) << c.key;
    EXPECT_EQ(take(city), c.city) << c.key;
  }
  Release();
  char* text = &untouched;
  EXPECT_EQ(SearchMobileByKey(138, "1380001", &text, &text), kNoHaoduanTable);
  EXPECT_EQ(SearchAreaCode("010"), nullptr);
}
