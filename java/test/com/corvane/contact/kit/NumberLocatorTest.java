package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;

import com.corvane.contact.util.phonenuminfo.Location;
import com.corvane.contact.util.phonenuminfo.Location.Kind;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import java.util.Arrays;
import java.util.Random;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;

/** NumberLocator on the default data: every row of number-forms.tsv, matching, typing, and texts that are no number. */
class NumberLocatorTest extends RegisteredData {
    @TestFactory
    Stream<DynamicTest> everyFormOfTheCaseTable() {
        return DefaultData.cases("number-forms.tsv", 10).stream().map(row -> DynamicTest.dynamicTest(
                "\"" + row[0] + "\"", () -> {
                    Location got = NumberLocator.locate(row[0]);
                    assertEquals(String.join("|", Arrays.copyOfRange(row, 1, 10)),
                            String.join("|", got.kind().name(), got.number(), got.areaCode(), got.operator(),
                                    got.place(), got.e164(), got.formatted(), got.regionCode(), got.extension()),
                            got.toString());
                }));
    }

    /** Pairs of texts and whether they are one number; each pair is tried both ways. */
    @Test
    void sameNumberInEveryWrittenFormAndSymmetric() {
        String[][] pairs = {
            {"+86 138 0013 8000", "13800138000", "true"},
            {"+86 138 0013 8000", "17951 13800138000", "true"},
            {"+86 138 0013 8000", "0138 0013 8000", "true"},
            {"tel:+8613800138000", "138-0013-8000 ext 12", "true"},
            {"6552 9988", "010-6552-9988", "true"},
            {"6552 9988", "0755 6552 9988", "true"},
            {"6552 9988", "6552-9988", "true"},
            {"+86 10 6552 9988", "86 10 6552 9988", "true"},
            {"010 6552 9988", "021 6552 9988", "false"},
            {"6552 9988", "6552 9989", "false"},
            {"6552 9988", "010", "false"},
            {"95588", "955 88", "true"},
            {"+852 2345 6789", "00852 23456789", "true"},
            {"+852 2345 6789", "2345 6789", "false"},
            {"13800138000", "13800138001", "false"},
            {"abc", "abc", "false"},
            {"1380013", "1380013", "false"},
            {"15412345678", "15412345678", "false"},
        };
        for (String[] p : pairs) {
            boolean want = Boolean.parseBoolean(p[2]);
            assertEquals(want, NumberLocator.sameNumber(p[0], p[1]), p[0] + " / " + p[1]);
            assertEquals(want, NumberLocator.sameNumber(p[1], p[0]), p[1] + " / " + p[0]);
            // The index key never separates texts that match.
            if (want) assertEquals(NumberLocator.matchKey(p[0]), NumberLocator.matchKey(p[1]), p[0] + " / " + p[1]);
        }
        assertEquals("", NumberLocator.matchKey("abc"));
        assertFalse(NumberLocator.sameNumber(null, null));
    }

    @Test
    void formatAsYouTypeRegroupsTheDigits() {
        String[][] cases = {
            {"138", "138"}, {"1380013", "138 0013"}, {"13800138000", "138 0013 8000"}, {"138-0013-8", "138 0013 8"},
            {"0106552", "010 6552"}, {"01065529988", "010 6552 9988"}, {"0951612", "0951 612"},
            {"09516123456", "0951 612 3456"}, {"07551234", "0755 1234"}, {"075512345678", "0755 1234 5678"},
            {"6552998", "655 2998"}, {"65529988", "6552 9988"}, {"4008123123", "400 812 3123"}, {"95588", "95588"},
            {"+8613800138000", "+86 138 0013 8000"}, {"+86106552", "+86 10 6552"}, {"+85223456789", "+852 2345 6789"}, {"+86852", "+86 852"},
            {"008613800138000", "00 86 138 0013 8000"}, {"+442079460018", "+44 20 7946 0018"}, {"0016502530000", "00 1 650-253-0000"},
            {"+1", "+1"}, {"001", "00 1 "}, {"+44", "+44 "}, {"+4402079", "+4402079"}, {"+999123", "+999123"},
            {"", ""}, {"abc", ""},
        };
        for (String[] c : cases) assertEquals(c[1], NumberLocator.formatAsYouType(c[0]), c[0]);
        assertEquals("", NumberLocator.formatAsYouType(null));
        // What typing ends in is the number's display form.
        for (String n : new String[] {"13800138000", "01065529988", "09516123456", "075512345678", "4008123123"}) {
            assertEquals(NumberLocator.locate(n).formatted(), NumberLocator.formatAsYouType(n), n);
        }
    }

    @Test
    void nullIsUnknownAndSpellingsOfOneNumberAreEqual() {
        assertEquals(Kind.UNKNOWN, NumberLocator.locate(null).kind());
        assertEquals("", NumberLocator.locate(null).number());
        Location a = NumberLocator.locate("+86 138 0013 8000");
        Location b = NumberLocator.locate("17951 013800138000");
        assertEquals(a, b);
        assertEquals(a.hashCode(), b.hashCode());
        assertNotEquals(a, NumberLocator.locate("13800138001"));
        assertEquals("MOBILE 13800138000 operator=中国移动 place=北京市", a.toString());
        assertEquals("FIXED_LINE 075512345678 area=0755 place=广东省深圳市",
                NumberLocator.locate("0755 1234 5678").toString());
    }

    /** Random texts of digits, separators and odd characters: never an exception, never a null text. */
    @Test
    void anyTextGivesALocation() {
        String pool = "0123456789+０１８６ -()（）.#*abc中,;xet转:=\u0000\uD800\uDC00\uFFFF";
        Random random = new Random(13);
        for (int i = 0; i < 20000; i++) {
            StringBuilder b = new StringBuilder();
            int length = random.nextInt(30);
            for (int j = 0; j < length; j++) b.append(pool.charAt(random.nextInt(pool.length())));
            Location l = NumberLocator.locate(b.toString());
            assertNotNull(l.kind());
            assertNotNull(l.number());
            assertNotNull(l.place());
            assertNotNull(l.formatted());
            assertNotNull(l.e164());
            assertNotNull(NumberLocator.formatAsYouType(b.toString()));
            NumberLocator.sameNumber(b.toString(), "13800138000");
        }
    }
}
