package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;

import com.corvane.contact.util.phonenuminfo.Location;
import com.corvane.contact.util.phonenuminfo.Location.Kind;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import java.util.Random;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;

/** NumberLocator on the default data: every row of number-forms.tsv, and texts that are no number. */
class NumberLocatorTest extends RegisteredData {
    @TestFactory
    Stream<DynamicTest> everyFormOfTheCaseTable() {
        return DefaultData.cases("number-forms.tsv", 6).stream().map(row -> DynamicTest.dynamicTest(
                "\"" + row[0] + "\"", () -> {
                    Location got = NumberLocator.locate(row[0]);
                    assertEquals(row[1] + "|" + row[2] + "|" + row[3] + "|" + row[4] + "|" + row[5],
                            got.kind() + "|" + got.number() + "|" + got.areaCode() + "|" + got.operator() + "|"
                                    + got.place(), got.toString());
                }));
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
        String pool = "0123456789+０１８６ -()（）.#*abc中\u0000\uD800\uDC00\uFFFF";
        Random random = new Random(13);
        for (int i = 0; i < 20000; i++) {
            StringBuilder b = new StringBuilder();
            int length = random.nextInt(30);
            for (int j = 0; j < length; j++) b.append(pool.charAt(random.nextInt(pool.length())));
            Location l = NumberLocator.locate(b.toString());
            assertNotNull(l.kind());
            assertNotNull(l.number());
            assertNotNull(l.place());
        }
    }
}
