package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.corvane.contact.testsupport.Manifests;
import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.internal.Registry;
import com.corvane.contact.util.internal.Surnames;
import com.corvane.contact.util.pinyinlib.Glyphtone;
import com.corvane.contact.util.pinyinlib.PinyinNames;
import com.corvane.contact.util.pinyinlib.PinyinNames.Style;
import com.corvane.contact.util.pinyinlib.SearchKey;
import java.io.BufferedReader;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.StringReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.text.Normalizer;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Comparator;
import java.util.List;
import java.util.Random;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;

/** PinyinNames and SearchKey on the default dictionary: every row of names.tsv. */
class PinyinNamesTest extends RegisteredData {
    static List<String[]> rows(String table) {
        return DefaultData.cases("names.tsv", 5).stream().filter(r -> r[0].equals(table)).collect(Collectors.toList());
    }

    @TestFactory
    Stream<DynamicTest> toPinyin() {
        return rows("pinyin").stream().map(r -> DynamicTest.dynamicTest(r[1] + " " + r[2] + " " + r[3], () -> {
            String separator = r[3].substring(1, r[3].length() - 1);
            assertEquals(r[4], PinyinNames.toPinyin(r[1], Style.valueOf(r[2]), separator));
        }));
    }

    @TestFactory
    Stream<DynamicTest> indexLetter() {
        return rows("index").stream().map(r -> DynamicTest.dynamicTest("\"" + r[1] + "\"",
                () -> assertEquals(r[2], PinyinNames.indexLetter(r[1]))));
    }

    @Test
    void sortKeysOrderAContactList() {
        List<String> want = rows("order").stream().map(r -> r[1]).collect(Collectors.toList());
        List<String> names = new ArrayList<>(want);
        Collections.shuffle(names, new Random(13));
        names.sort(Comparator.comparing(PinyinNames::sortKey));
        assertEquals(want, names);
    }

    /**
     * listForms gives what indexLetter and sortKey give, for every name of
     * the tables, with white space and invisible characters around it too.
     */
    @Test
    void listFormsAreTheTwoCallsInOnePass() {
        List<String> wrong = new ArrayList<>();
        for (String table : new String[] {"index", "order", "search", "pinyin"}) {
            for (String[] r : rows(table)) {
                for (String name : new String[] {r[1], "  " + r[1] + " ", "\u200E" + r[1] + "\u0001", r[1] + " 王总"}) {
                    PinyinNames.ListForms f = PinyinNames.listForms(name);
                    String want = PinyinNames.indexLetter(name) + " " + PinyinNames.sortKey(name);
                    if (!want.equals(f.indexLetter() + " " + f.sortKey()) || !f.name().equals(name)) wrong.add(name);
                }
            }
        }
        assertEquals(List.of(), wrong);
        assertEquals("#", PinyinNames.listForms(null).indexLetter());
        assertEquals(PinyinNames.sortKey(null), PinyinNames.listForms(null).sortKey());
    }

    @TestFactory
    Stream<DynamicTest> searchKeyMatch() {
        return rows("search").stream().map(r -> DynamicTest.dynamicTest(r[1] + " ~ \"" + r[2] + "\"", () -> {
            SearchKey key = PinyinNames.searchKey(r[1]);
            int[] got = key.match(r[2]);
            assertEquals(r[3], got == null ? "-" : got[0] + "-" + got[1]);
            assertEquals(got != null, key.matches(r[2]));
        }));
    }

    /**
     * The bundle's surname table, kept by hand, against the dictionary built
     * from an independent source: each reading it gives a character is one
     * the dictionary gives that character too (a typo or a wrong tone mark is not).
     */
    @Test
    void surnameReadingsAreReadingsOfTheDictionary() {
        List<String> wrong = new ArrayList<>();
        Surnames table = Registry.current().surnames();
        for (String surname : table.surnames()) {
            for (String[] reading : table.readings(surname)) {
                for (int i = 0, at = 0; i < reading.length; i++, at = surname.offsetByCodePoints(at, 1)) {
                    String s = Normalizer.normalize(reading[i], Normalizer.Form.NFC);
                    int cp = surname.codePointAt(at);
                    List<String> have = Stream.of(Glyphtone.GetPinyinStr(cp))
                            .map(d -> d == null ? "" : Normalizer.normalize(d, Normalizer.Form.NFC))
                            .collect(Collectors.toList());
                    if (!have.contains(s)) wrong.add(surname + ": " + s + " not in " + have);
                }
            }
        }
        assertTrue(table.surnames().size() > 50, table.surnames().size() + " surnames");
        assertEquals(List.of(), wrong);
    }

    /**
     * The word table comes with the bundle: a malformed one refuses the
     * registration and the data before keeps answering; a bundle without one
     * reads each character alone.
     */
    @Test
    void wordReadingsComeWithTheBundle() throws IOException {
        String manifest = DefaultData.manifestText();
        String words = manifest.lines().filter(l -> l.startsWith("words\t")).findFirst().orElseThrow();
        String[] f = words.split("\t");
        String cut = manifest.replace(words, f[0] + "\t" + f[1] + "\t" + f[2] + "\t" + (Long.parseLong(f[3]) - 1));
        try {
            assertEquals("xià mén", PinyinNames.toPinyin("厦门", Style.TONE_MARK, " "));
            assertEquals(0, PinyinNames.searchKey("河北乐亭").match("hblao")[0]);
            IOException e = assertThrows(IOException.class, () -> register(cut));
            assertTrue(e.getMessage().contains("word table"), e.getMessage());
            assertEquals("xià mén", PinyinNames.toPinyin("厦门", Style.TONE_MARK, " "));
            register(manifest.replace(words + "\n", ""));
            assertEquals("shà mén", PinyinNames.toPinyin("厦门", Style.TONE_MARK, " "));
            assertEquals("S", PinyinNames.indexLetter("厦门王总"));
            assertNull(PinyinNames.searchKey("河北乐亭").match("hblao"));
        } finally {
            DefaultData.register();
        }
    }

    /** Registers the default bundle with the manifest, its identity line made anew as the tool makes it. */
    private static void register(String manifest) throws IOException {
        try (FileInputStream in = new FileInputStream(DefaultData.bundle().toFile())) {
            ContactData.register(in.getFD(), 0,
                    new StringReader(Manifests.withIdentity(manifest, Files.readAllBytes(DefaultData.bundle()))));
        }
    }

    @Test
    void nullAndEmptyAreHarmless() {
        assertEquals("", PinyinNames.toPinyin(null, Style.PLAIN, " "));
        assertEquals("zhāngsān", PinyinNames.toPinyin("张三", null, null));
        assertEquals("#", PinyinNames.indexLetter(null));
        assertEquals(PinyinNames.sortKey(""), PinyinNames.sortKey(null));
        assertNull(PinyinNames.searchKey(null).match("a"));
        assertNull(PinyinNames.searchKey("张三").match(null));
        assertFalse(PinyinNames.searchKey("").matches("a"));
    }

    /**
     * Long names and queries: prefixes that could split many ways and then
     * fail are answered without trying every split, and nothing exhausts the
     * stack or the memory; a query longer than anyone types matches nothing,
     * and a name is matched on its first 256 characters only.
     */
    @Test
    void longNamesAndQueriesEnd() {
        String eights = "八".repeat(50000);
        Object[][] cases = {
            {"八".repeat(200), "2".repeat(200) + "3", null},
            {eights, "2".repeat(256), "0-256"},
            {eights, "2".repeat(255) + "3", null},
            {eights, "2".repeat(257), null},
            {eights, "2".repeat(50000), null},
            {"八".repeat(254) + "张三", "zs", "254-256"},
            {"八".repeat(255) + "张三", "zs", null},
            {"八".repeat(255) + "张三", "z", "255-256"},
            {"😀".repeat(254) + "张三", "zs", "508-510"},
            {"八".repeat(100000) + "张三", "zs", null},
        };
        for (Object[] c : cases) {
            int[] got = PinyinNames.searchKey((String) c[0]).match((String) c[1]);
            assertEquals(c[2], got == null ? null : got[0] + "-" + got[1], ((String) c[1]).length() + " query chars");
        }
    }
}
