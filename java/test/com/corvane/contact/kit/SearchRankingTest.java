package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.corvane.contact.util.pinyinlib.PinyinNames;
import com.corvane.contact.util.pinyinlib.SearchKey;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;

/** SearchKey.score on the default dictionary: the pairs and number cases of ranking.tsv. */
class SearchRankingTest extends RegisteredData {
    private static List<String[]> rows(String kind) {
        return DefaultData.cases("ranking.tsv", 4).stream().filter(r -> r[0].equals(kind)).collect(Collectors.toList());
    }

    /** A key of the table: the name, then the numbers after "|". */
    private static SearchKey key(String row) {
        String[] f = row.split("\\|", -1);
        return PinyinNames.searchKey(f[0], Arrays.copyOfRange(f, 1, f.length));
    }

    @TestFactory
    Stream<DynamicTest> betterMatchesScoreHigher() {
        return rows("above").stream().map(r -> DynamicTest.dynamicTest("\"" + r[1] + "\": " + r[2] + " > " + r[3], () -> {
            int better = key(r[2]).score(r[1]);
            int worse = key(r[3]).score(r[1]);
            assertTrue(worse > 0, r[3] + " does not match");
            assertTrue(better > worse, better + " <= " + worse);
        }));
    }

    /** Numbers are found by score alone; match highlights the name, so a number's match leaves it null. */
    @TestFactory
    Stream<DynamicTest> digitQueriesFindNumbers() {
        return Stream.concat(rows("finds").stream(), rows("misses").stream()).map(r ->
                DynamicTest.dynamicTest(r[0] + " \"" + r[1] + "\" " + r[2], () -> {
                    SearchKey k = key(r[2]);
                    assertEquals(r[0].equals("finds"), k.score(r[1]) > 0);
                    assertEquals(PinyinNames.searchKey(k.name()).matches(r[1]), k.matches(r[1]));
                }));
    }

    /** Score and match agree on what matches a name: every search case of names.tsv. */
    @Test
    void scoreMatchesWhatMatchMatches() {
        for (String[] r : PinyinNamesTest.rows("search")) {
            SearchKey k = PinyinNames.searchKey(r[1]);
            assertEquals(k.matches(r[2]), k.score(r[2]) > 0, r[1] + " ~ \"" + r[2] + "\"");
        }
    }

    /**
     * The same over 3,000 contact names and queries of every kind (letters,
     * keypad digits in runs the readings give or not, characters, Hangul):
     * what rules a key out before the search never rules out a match.
     */
    @Test
    void scoreMatchesWhatMatchMatchesOnAContactList() throws Exception {
        List<String> names = Files.readAllLines(Path.of(getClass().getClassLoader().getResource("contact-names.txt").toURI()),
                StandardCharsets.UTF_8);
        String[] queries = {"z", "zh", "zhw", "xm", "lim", "y", "ceng", "an", "94", "9426", "94264726", "2", "43", "5464",
            "8", "lv", "王", "李明", "ㄱ", "ts", "alice", "o", "138"};
        int matched = 0;
        List<String> wrong = new ArrayList<>();
        for (String name : names) {
            if (name.startsWith("#")) continue;
            SearchKey k = PinyinNames.searchKey(name);
            for (String q : queries) {
                boolean matches = k.matches(q);
                if (matches != (k.score(q) > 0)) wrong.add(name + " ~ " + q);
                if (matches) matched++;
            }
        }
        assertEquals(List.of(), wrong.subList(0, Math.min(20, wrong.size())), wrong.size() + " disagree");
        assertTrue(matched > 3000, matched + " matches");
    }

    @Test
    void nullEmptyAndBoundsScoreNothing() {
        SearchKey k = PinyinNames.searchKey("张三", (String[]) null);
        assertEquals(0, k.score(null));
        assertEquals(0, k.score(" - "));
        assertEquals(0, PinyinNames.searchKey(null, "138 0013 8000", null).score("zs"));
        assertTrue(PinyinNames.searchKey(null, "138 0013 8000", null).score("0013") > 0);
        assertEquals(0, PinyinNames.searchKey("", new String[0]).score("1"));
        assertNull(PinyinNames.searchKey("李四", "138 0013 8000").match("0013"));
        assertFalse(PinyinNames.searchKey("李四", "138 0013 8000").matches("0013"));
        // The bounds of match: 256 characters of the name, a query of up to 256.
        String eights = "八".repeat(50000);
        assertTrue(PinyinNames.searchKey(eights).score("2".repeat(256)) > 0);
        assertEquals(0, PinyinNames.searchKey(eights).score("2".repeat(255) + "3"));
        assertEquals(0, PinyinNames.searchKey(eights).score("2".repeat(257)));
        assertEquals(0, PinyinNames.searchKey("八".repeat(255) + "张三").score("zs"));
    }

    /** The whole name in its shown reading is the best a key can do; nothing outranks it. */
    @Test
    void theWholeNameIsBest() {
        int best = PinyinNames.searchKey("张三").score("zhangsan");
        for (String[] r : rows("above")) {
            assertTrue(key(r[2]).score(r[1]) <= best, r[1] + " " + r[2]);
        }
        assertEquals(best, PinyinNames.searchKey("张三").score("张三"));
        assertEquals(best, PinyinNames.searchKey("甲", "138 0013 8000").score("13800138000"));
    }
}
