package com.corvane.contact.util.phonenuminfo;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class DialmarkLookupTest extends DialmarkFixture {
    @ParameterizedTest(name = "\"{0}\" -> \"{1}\"")
    @CsvSource({
        "010, 北京",
        "10, 北京",
        "' 10', 北京",
        "021, 上海",
        "013, 区号13",  // key bytes 0D 00 00 00, before the LF-keyed record
        "0755, 深圳",
        "020, 广州",    // the last record, which has no line end
        "027, 武汉",    // a record ended by LF alone
        "029, 西安",    // the record behind it
        "0999, ''",
        "abc, ''",      // no digits: key 0, absent
        "'', ''",
        "99999999999999, ''",
    })
    void fixedLineNumbers(String number, String expected) {
        tables.registerAll();
        log.take();
        assertEquals(expected, Dialmark.seachPhoneNumNative(number));
        assertLog();
    }

    @Test
    void fixedLineWithoutAreaTableOrNumberIsEmpty() {
        assertEquals("", Dialmark.seachPhoneNumNative("010"));
        tables.registerAll();
        log.take();
        assertEquals("", Dialmark.seachPhoneNumNative(null));
        assertLog();
    }

    @ParameterizedTest(name = "{0} key {1} -> [{2}, {3}]")
    @CsvSource({
        "13800011234, 7, 全球通, 广州",
        "1380013, 7, 神州行, 拉萨",       // city 1023: key 03 FF; flag 1
        "13801001234, 7, 神州行, 杭州",   // flag 255 counts as 1; city key 00 0A
        "1391234, 7, CR卡, 苏州",         // card key 0D 00, city key 00 0D
        "1384321, 7, LF卡, 广州",         // card key 0A 01
        "1397777, 7, '', 广州",           // card type not in its table
        "1399999, 7, 如意通, ''",         // city not in its table
        "1381a23, 7, 全球通, 广州",       // digits 1a23 read as 1
        "1380002, 7, '', ''",             // segment absent
        "13812, 7, '', ''",               // five characters: segment 12, absent
        "138, 7, '', ''",                 // segment 0, absent
        "138-123, 7, '', ''",
        "1380013, 8, 如意通, 广州",       // the key picks the table
        "1380001, 9, 全球通, 广州",
        "1380002, 9, '', ''",             // left-over bytes are no record
        "1380000, 10, '', ''",            // three zero bytes are no record of segment 0
    })
    void mobileNumbers(String number, int key, String cardType, String city) {
        tables.registerAll();
        log.take();
        assertArrayEquals(new String[] {cardType, city}, mobile(number, key));
        assertLog();
    }

    @Test
    void keyWithoutTableLogsAndGivesTwoEmptyStrings() {
        tables.registerAll();
        log.take();
        assertArrayEquals(new String[] {"", ""}, mobile("1380013", -3));
        assertLog(notFoundLine(-3));
        // The key is looked up before the number is examined.
        assertArrayEquals(new String[] {"", ""}, mobile(null, 12345));
        assertLog(notFoundLine(12345));
        assertArrayEquals(new String[] {"", ""}, mobile(null, Tables.KEY));
        assertLog();
    }

    @Test
    void missingTextTablesGiveEmptyStrings() {
        assertEquals(0, tables.register(Dialmark.KIND_HAODUAN, tables.haoduan, Tables.KEY));
        assertArrayEquals(new String[] {"", ""}, mobile("1380013", Tables.KEY));
        assertEquals(0, tables.register(Dialmark.KIND_CITY, tables.city, 0));
        assertArrayEquals(new String[] {"", "拉萨"}, mobile("1380013", Tables.KEY));
        Dialmark.ReleaseNative();
        assertEquals(0, tables.register(Dialmark.KIND_HAODUAN, tables.haoduan, Tables.KEY));
        assertEquals(0, tables.register(Dialmark.KIND_CARDTYPE, tables.cardtype, 0));
        assertArrayEquals(new String[] {"神州行", ""}, mobile("1380013", Tables.KEY));
    }

    @Test
    void malformedUtf8ArrivesRepaired() {
        tables.registerAll();
        String supplementary = new String(Character.toChars(0x20000));
        assertEquals(supplementary + "市", Dialmark.seachPhoneNumNative("022"));
        assertEquals("a\uFFFDb", Dialmark.seachPhoneNumNative("023"));
        assertArrayEquals(new String[] {"卡" + new String(Character.toChars(0x1F4F1)), "\uFFFD城"},
                mobile("13950005678", Tables.KEY));
    }
}
