package com.corvane.contact.util.pinyinlib;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.corvane.contact.testsupport.Bytes;
import com.corvane.contact.util.internal.TableKind;
import com.corvane.contact.util.internal.WordTable;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;

/** The word table's layout as the kit parses it: a sound table, and each breach refused with its offset. */
class WordTableTest {
    /** Header, the syllables xià mén qìng, then the words given as word and syllable indexes. */
    private static Bytes table(int words, Object... records) {
        Bytes b = new Bytes().le32(1).le32(3).le32(words);
        for (String s : new String[] {"xià", "mén", "qìng"}) text(b, s);
        for (Object r : records) {
            if (r instanceof String) {
                text(b, (String) r);
            } else {
                for (int i : (int[]) r) b.le16(i);
            }
        }
        return b;
    }

    private static void text(Bytes b, String s) {
        byte[] utf8 = s.getBytes(StandardCharsets.UTF_8);
        b.raw(utf8.length).raw(utf8);
    }

    @Test
    void readsTheLongestWordAtAPlace() throws IOException {
        WordTable t = (WordTable) WordTable.parse(table(2, "厦门", new int[] {0, 1}, "厦门门", new int[] {0, 1, 1}).toArray());
        assertEquals(2, t.size());
        NameReadings.Text text = new NameReadings.Text("厦门门口", Integer.MAX_VALUE);
        assertEquals(3, NameReadings.wordAt(t, text, 0).length);
        assertEquals("mén", NameReadings.wordAt(t, new NameReadings.Text("厦门", Integer.MAX_VALUE), 0)[1].marked);
        assertNull(NameReadings.wordAt(t, text, 1));
        assertNull(NameReadings.wordAt(t, new NameReadings.Text("厦", Integer.MAX_VALUE), 0));
        assertSame(TableKind.NEWER_LAYOUT, WordTable.parse(new Bytes().le32(2).le32(0).le32(0).toArray()), "a newer layout");
        assertEquals(0, ((WordTable) WordTable.parse(new Bytes().le32(1).le32(0).le32(0).toArray())).size());
    }

    @TestFactory
    Stream<DynamicTest> refusesEachBreachWithItsOffset() {
        byte[] good = table(1, "厦门", new int[] {0, 1}).toArray();
        Object[][] cases = {
            {"short header", Arrays.copyOf(good, 11), "fewer than the 12-byte header"},
            {"version 0", new Bytes().le32(0).le32(0).le32(0).toArray(), "version 0"},
            {"syllable count above 65535", new Bytes().le32(1).le32(65536).le32(0).toArray(), "offset 4"},
            {"syllable past the end", new Bytes().le32(1).le32(1).le32(0).raw(5).raw('x').toArray(), "offset 12: syllable 0"},
            {"empty syllable", new Bytes().le32(1).le32(1).le32(0).raw(0).toArray(), "offset 12: syllable 0 is empty"},
            {"word missing", table(2, "厦门", new int[] {0, 1}).toArray(), "offset 39: 1 of 2 words missing"},
            {"word past the end", Arrays.copyOf(good, good.length - 1), "offset 28: word 0 runs past the end"},
            {"word not UTF-8", table(1, new int[] {0x0502}, new int[] {0xFFFF}).toArray(), "offset 28: word 0 is no text"},
            {"word starting with #", table(1, "#门", new int[] {0, 1}).toArray(), "offset 28: word 0 is no text or starts with #"},
            {"word of one character", table(1, "厦", new int[] {0}).toArray(), "offset 28: word 0 has fewer than 2"},
            {"word with a space", table(1, "厦 门", new int[] {0, 1, 1}).toArray(), "offset 28: word 0 is no text"},
            {"words unsorted", table(2, "门厦", new int[] {1, 0}, "厦门", new int[] {0, 1}).toArray(), "offset 39: word 1"},
            {"word twice", table(2, "厦门", new int[] {0, 1}, "厦门", new int[] {0, 1}).toArray(), "offset 39: word 1"},
            {"syllable index", table(1, "厦门", new int[] {0, 3}).toArray(), "offset 37: word 0: syllable 3 of 3"},
            {"bytes behind", new Bytes().raw(good).raw(0).toArray(), "offset 39: 1 bytes behind the last word"},
        };
        return Stream.of(cases).map(c -> DynamicTest.dynamicTest((String) c[0], () -> {
            IOException e = assertThrows(IOException.class, () -> WordTable.parse((byte[]) c[1]));
            assertTrue(e.getMessage().contains((String) c[2]), e.getMessage());
        }));
    }
}
