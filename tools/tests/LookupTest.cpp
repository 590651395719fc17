// Lookups through the libraries' own core code: what the Java side gets.
#include <gtest/gtest.h>

#include "Bundle.h"
#include "Lookup.h"
#include "TestUtil.h"

namespace cd {
namespace {

using test::B;
using test::Cat;
using test::Le32;

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirs(dir_.File("src/haoduan"));
    WriteFileAtomic(dir_.File("src/area.tsv"), std::string("10\t北京市\n13\tthirteen\n21\t上海市\n99\t𠀀\n"));
    WriteFileAtomic(dir_.File("src/cardtype.tsv"), std::string("3\t0\t中国移动\n3\t1\t中国移动虚拟运营商\n"));
    WriteFileAtomic(dir_.File("src/city.tsv"), std::string("30\t北京市\n1023\t\"quoted\\\"\n"));
    WriteFileAtomic(dir_.File("src/haoduan/138.tsv"),
                    std::string("0000-0019\t30\t3\t0\n0020\t0\t3\t0\n0021\t1023\t3\t1\n0022\t30\t9\t0\n"));
    WriteFileAtomic(dir_.File("src/pinyin.tsv"),
                    std::string("U+3400\tqiū\nU+3402\ta\tb\tc\td\nU+3404\tkuà\nU+4E2D\tzhōng\tzhòng\n"));
    WriteBundle(BuildSourceTree(dir_.File("src"), {}), dir_.File("b.bin"), dir_.File("b.manifest"));
  }
  test::TempDir dir_;
};

TEST_F(LookupTest, NumbersAsJavaGetsThem) {
  NumberTables tables(TablesOfBundle(dir_.File("b.bin"), dir_.File("b.manifest")));
  EXPECT_EQ(tables.Lookup("13800138000"), "seachMobileNumNative(\"13800138000\", 138) = [\"中国移动\", \"北京市\"]");
  EXPECT_EQ(tables.Lookup("010"), "seachPhoneNumNative(\"010\") = \"北京市\"");
  EXPECT_EQ(tables.Lookup("13"), "seachPhoneNumNative(\"13\") = \"thirteen\"");
  EXPECT_EQ(tables.Lookup("021"), "seachPhoneNumNative(\"021\") = \"上海市\"");
  EXPECT_EQ(tables.Lookup("0755"), "seachPhoneNumNative(\"0755\") = \"\"");
  // A supplementary character arrives as a surrogate pair and prints whole.
  EXPECT_EQ(tables.Lookup("99"), "seachPhoneNumNative(\"99\") = \"𠀀\"");
  // City code 0 has no text; flag 1 picks the second card-type text; card 9 has none.
  EXPECT_EQ(tables.Lookup("13800201234"), "seachMobileNumNative(\"13800201234\", 138) = [\"中国移动\", \"\"]");
  EXPECT_EQ(tables.Lookup("13800211234"),
            "seachMobileNumNative(\"13800211234\", 138) = [\"中国移动虚拟运营商\", \"\\\"quoted\\\\\\\"\"]");
  EXPECT_EQ(tables.Lookup("13800221234"), "seachMobileNumNative(\"13800221234\", 138) = [\"\", \"北京市\"]");
  EXPECT_EQ(tables.Lookup("13800231234"), "seachMobileNumNative(\"13800231234\", 138) = [\"\", \"\"]");
  EXPECT_EQ(tables.Lookup("13900001234"), "seachMobileNumNative(\"13900001234\", 139) = [\"\", \"\"]");
}

TEST_F(LookupTest, ReadingsAsJavaGetsThem) {
  TableRef dict;
  for (const TableRef& t : TablesOfBundle(dir_.File("b.bin"), dir_.File("b.manifest"))) {
    if (t.kind == TableKind::kPinyin) dict = t;
  }
  PinyinTable table(dict, false);
  ASSERT_TRUE(table.accepted());
  EXPECT_EQ(table.Lookup(0x4E2D), "GetPinyinStr(0x4E2D) 中 = [\"zhōng\", \"zhòng\"]");
  // Source order a b c d is what the reader presents.
  EXPECT_EQ(table.Lookup(0x3402), "GetPinyinStr(0x3402) 㐂 = [\"a\", \"b\", \"c\", \"d\"]");
  // A gap inside a section: stored with reading count 0, one null element.
  EXPECT_EQ(table.Lookup(0x3401), "GetPinyinStr(0x3401) 㐁 = [null]");
  EXPECT_EQ(table.Lookup(0x33FF), "GetPinyinStr(0x33FF) ㏿ = [\"error\"]");
  EXPECT_EQ(table.Lookup(0x4E2E), "GetPinyinStr(0x4E2E) 丮 = [\"error\"]");
}

TEST(JavaText, RepairedAsTheBridgeRepairsIt) {
  EXPECT_EQ(QuoteJavaText(nullptr), "null");
  EXPECT_EQ(QuoteJavaText("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(QuoteJavaText("\x01"), "\"\\u0001\"");
  // A 4-byte sequence becomes its surrogate pair: the character survives.
  EXPECT_EQ(QuoteJavaText("\xF0\xA0\x80\x80"), "\"𠀀\"");
  // A malformed byte becomes U+FFFD; a lone surrogate stays a lone char.
  EXPECT_EQ(QuoteJavaText("a\xFF"), "\"a\xEF\xBF\xBD\"");
  EXPECT_EQ(QuoteJavaText("\xED\xA0\x80"), "\"\\uD800\"");
  EXPECT_TRUE(IsMobileNumber("1380013"));
  EXPECT_FALSE(IsMobileNumber("138001"));
  EXPECT_FALSE(IsMobileNumber("010"));
  EXPECT_FALSE(IsMobileNumber("1380013a"));
}

TEST(RawTables, BrokenTextsAreRepairedOnTheWay) {
  test::TempDir dir;
  WriteFileAtomic(dir.File("area.bin"), Cat({Le32(10), B("a\xFF\xF0\xA0\x80\x80\r\n")}));
  NumberTables tables({{TableKind::kArea, 0, dir.File("area.bin"), 0, -1}});
  EXPECT_EQ(tables.Lookup("10"), "seachPhoneNumNative(\"10\") = \"a\xEF\xBF\xBD𠀀\"");
}

}  // namespace
}  // namespace cd
