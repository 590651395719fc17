#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>

#include "PhoneNumTool.h"
#include "Registry.h"
#include "TestFiles.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest() : file_(Le32(10) + "北京\r\n") {}
  ~RegistryTest() override { Release(); }

  int Fd() { return file_.OpenFd(); }

  // Keys of the haoduan list, head first.
  static std::vector<int> ListKeys() {
    std::vector<int> keys;
    for (HaoduanFileNode* n = pInitHaoduanFileList; n != nullptr; n = n->pNext) keys.push_back(n->pHaoduanFile->mKey);
    return keys;
  }

  TempFile file_;
};

}  // namespace

TEST_F(RegistryTest, SingleTableKindsTakeOneTableEach) {
  for (int kind : {kAreaTable, kCardtypeTable, kCityTable}) {
    EXPECT_EQ(InitFileHandler(kind, Fd(), 3, 40, 99), kRegistered) << kind;
    int second = Fd();
    EXPECT_EQ(InitFileHandler(kind, second, 5, 50, 99), kRefused) << kind;
    EXPECT_TRUE(FdClosed(second)) << "a refused descriptor is closed";
  }
  // The first registration stays in use.
  EXPECT_EQ(AreaFileOffset, 3);
  EXPECT_EQ(AreaFileLen, 40);
  EXPECT_NE(pCardtypeFile, nullptr);
  EXPECT_NE(pCityFile, nullptr);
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
  close(closed);
  EXPECT_EQ(InitFileHandler(kCityTable, closed, 8, 10, 0), kRefused);
  EXPECT_EQ(pCityFile, nullptr);
  EXPECT_EQ(pAreaFile, nullptr);
  EXPECT_EQ(pInitHaoduanFileList, nullptr);
}

TEST_F(RegistryTest, HaoduanListKeepsTheFirstAsHeadAndFindsByKey) {
  // A(5), B(7), C(5): the list reads A, C, B and key 5 finds the head A.
  ASSERT_EQ(InitFileHandler(kHaoduanTable, Fd(), 1, 10, 5), kRegistered);
  ASSERT_EQ(InitFileHandler(kHaoduanTable, Fd(), 2, 10, 7), kRegistered);
  ASSERT_EQ(InitFileHandler(kHaoduanTable, Fd(), 3, 10, 5), kRegistered);
  EXPECT_EQ(ListKeys(), (std::vector<int>{5, 5, 7}));
  EXPECT_EQ(FindHaoduanFile(5)->mOffset, 1);
  // D(7) goes right behind the head: A, D, C, B; key 7 finds D.
  ASSERT_EQ(InitFileHandler(kHaoduanTable, Fd(), 4, 10, 7), kRegistered);
  EXPECT_EQ(FindHaoduanFile(7)->mOffset, 4);
  EXPECT_EQ(FindHaoduanFile(6), nullptr);
  for (int key : {0, -3, INT32_MIN}) EXPECT_EQ(InitFileHandler(kHaoduanTable, Fd(), 9, 10, key), kRegistered);
  EXPECT_EQ(FindHaoduanFile(INT32_MIN)->mOffset, 9);
}

TEST_F(RegistryTest, NewestWinsWhenTheHeadLacksTheKey) {
  InitFileHandler(kHaoduanTable, Fd(), 1, 10, 7);
  InitFileHandler(kHaoduanTable, Fd(), 2, 10, 5);
  InitFileHandler(kHaoduanTable, Fd(), 3, 10, 5);
  EXPECT_EQ(FindHaoduanFile(5)->mOffset, 3);
}

TEST_F(RegistryTest, ReleaseClosesEverythingAndAllowsRegisteringAgain) {
  int area = Fd();
  int haoduan = Fd();
  ASSERT_EQ(InitFileHandler(kAreaTable, area, 0, 12, 0), kRegistered);
  ASSERT_EQ(InitFileHandler(kHaoduanTable, haoduan, 0, 10, 1), kRegistered);
  char* text = PhoneNumTool::SearchPhone("010", pAreaFile, AreaFileOffset, AreaFileLen);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "北京");
  delete[] text;
  ASSERT_NE(mBuff.pBuff, nullptr);

  Release();
  EXPECT_TRUE(FdClosed(area));
  EXPECT_TRUE(FdClosed(haoduan));
  EXPECT_EQ(pAreaFile, nullptr);
  EXPECT_EQ(pInitHaoduanFileList, nullptr);
  EXPECT_EQ(mBuff.pBuff, nullptr);
  Release();  // harmless when empty

  EXPECT_EQ(InitFileHandler(kAreaTable, Fd(), 0, 12, 0), kRegistered);
  InitFileHandler(kHaoduanTable, Fd(), 0, 10, 2);
  InitFileHandler(kHaoduanTable, Fd(), 0, 10, 3);
  EXPECT_EQ(ListKeys(), (std::vector<int>{2, 3}));
}
