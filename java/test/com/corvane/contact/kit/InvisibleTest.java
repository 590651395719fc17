package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import com.corvane.contact.util.phonenuminfo.Location.Kind;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import com.corvane.contact.util.pinyinlib.PinyinNames;
import com.corvane.contact.util.pinyinlib.PinyinNames.Style;
import org.junit.jupiter.api.Test;

/** Numbers and names read past one set of invisible characters; only names read past controls too. */
class InvisibleTest extends RegisteredData {
    /** LRM, RLM, ZWSP, ZWNJ, ZWJ, word joiner, soft hyphen, BOM, LRE, PDF, an isolate, Arabic letter mark. */
    private static final String FORMAT = "\u200E\u200F\u200B\u200C\u200D\u2060\u00AD\uFEFF\u202A\u202C\u2066\u061C";

    @Test
    void formatCharactersAreInvisibleToNumbersAndNames() {
        for (char c : FORMAT.toCharArray()) {
            String at = String.format("U+%04X", (int) c);
            assertEquals(Kind.MOBILE, NumberLocator.locate(c + "138" + c + "0013 8000").kind(), at);
            assertEquals("Z", PinyinNames.indexLetter(c + "张三"), at);
            assertEquals("zhāng sān", PinyinNames.toPinyin(c + "张" + c + "三" + c, Style.TONE_MARK, " "), at);
            assertEquals(PinyinNames.sortKey("张三").substring(0, 12), PinyinNames.sortKey(c + "张三").substring(0, 12), at);
            assertArrayEquals(new int[] {1, 4}, PinyinNames.searchKey(c + "张" + c + "三").match("zs"), at);
        }
    }

    /** A control makes a number unknown, as it always did; a name reads past it, and sorts where it is filed. */
    @Test
    void controlsAreSkippedInNamesOnly() {
        for (char c : new char[] {'\u0001', '\u001B', '\u007F', '\u0085', '\u009F'}) {
            String at = String.format("U+%04X", (int) c);
            assertEquals(Kind.UNKNOWN, NumberLocator.locate("138" + c + "00138000").kind(), at);
            String name = c + "张三";
            assertEquals("Z", PinyinNames.indexLetter(name), at);
            assertEquals('Z', PinyinNames.sortKey(name).charAt(0), at);
            assertEquals(PinyinNames.toPinyin("张三", Style.PLAIN, ""), PinyinNames.toPinyin(name, Style.PLAIN, ""), at);
        }
    }
}
