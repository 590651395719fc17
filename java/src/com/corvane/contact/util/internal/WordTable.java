package com.corvane.contact.util.internal;

import static com.corvane.contact.util.internal.LittleEndian.u16;
import static com.corvane.contact.util.internal.LittleEndian.u32;
import static com.corvane.contact.util.internal.LittleEndian.u8;

import java.io.IOException;
import java.util.HashMap;
import java.util.Map;

/**
 * A bundle's word table (manifest kind {@code words}): words with a reading
 * per character, place names and the words that head contact labels (厦门
 * xià mén, 银行 yín háng), which the kit's name calls read where a name
 * holds them. Immutable.
 *
 * <p>Layout (tools/src/WordsFormat.h holds the same; keep the two alike):
 * little-endian; a 12-byte header of version 1 (a higher one is a newer
 * layout, skipped), syllable count S (at most 65,535) and word count N, each
 * a u32; S syllables, each a u8 length and that many bytes of UTF-8; N words
 * sorted by their bytes, each once: a u8 length and that many bytes of UTF-8
 * (2 to 16 code points, none below U+0021, the first not #), then a u16
 * syllable index per code point. Nothing follows.
 */
public final class WordTable {
    private static final int VERSION = 1;
    private static final int HEADER = 12;
    private static final int MAX_SYLLABLES = 65535;
    /** The most code points of a word: every name call tries the words at each character it reads. */
    private static final int MAX_WORD = 16;
    /** The largest region the registration reads for this kind. */
    public static final int MAX_BYTES = 4 << 20;

    /** Each word's syllables, one per code point, as the table writes them. */
    private final Map<String, String[]> words;
    /** The first code point of each word, and the most code points of a word that starts with it. */
    private final Map<Integer, Integer> longest;

    private WordTable(Map<String, String[]> words, Map<Integer, Integer> longest) {
        this.words = words;
        this.longest = longest;
    }

    /**
     * The table in a region's bytes.
     *
     * @param region the table's bytes
     * @return the table, or {@link TableKind#NEWER_LAYOUT}
     * @throws IOException naming the byte offset of the first breach of the layout
     */
    public static Object parse(byte[] region) throws IOException {
        int n = region.length;
        if (n < HEADER) throw new IOException("word table: " + n + " bytes, fewer than the 12-byte header");
        if (n > MAX_BYTES) throw new IOException("word table: " + n + " bytes, more than " + MAX_BYTES);
        long version = u32(region, 0);
        long syllableCount = u32(region, 4);
        long wordCount = u32(region, 8);
        if (version > VERSION) return TableKind.NEWER_LAYOUT;
        if (version != VERSION) throw new IOException("word table: version " + version + ", not 1");
        if (syllableCount > MAX_SYLLABLES) {
            throw new IOException("word table, offset 4: syllable count " + syllableCount + " above " + MAX_SYLLABLES);
        }
        String[] syllables = new String[(int) syllableCount];
        int pos = HEADER;
        for (int i = 0; i < syllables.length; i++) {
            int len = pos < n ? u8(region, pos) : 0;
            if (pos >= n || pos + 1 + len > n) throw breach(pos, "syllable " + i + " runs past the end");
            String s = Utf8.decode(region, pos + 1, len);
            if (s == null || len == 0 || Utf8.hasBelow21(s)) throw breach(pos, "syllable " + i + " is empty or no text");
            syllables[i] = s;
            pos += 1 + len;
        }
        Map<String, String[]> words = new HashMap<>();
        Map<Integer, Integer> longest = new HashMap<>();
        int previousAt = -1;
        int previousLen = 0;
        for (long w = 0; w < wordCount; w++) {
            if (pos >= n) throw breach(pos, (wordCount - w) + " of " + wordCount + " words missing");
            int at = pos;
            int len = u8(region, pos);
            if (pos + 1 + len > n) throw breach(at, "word " + w + " runs past the end");
            String word = Utf8.decode(region, pos + 1, len);
            if (word == null || Utf8.hasBelow21(word) || word.startsWith("#")) {
                throw breach(at, "word " + w + " is no text or starts with #");
            }
            int chars = word.codePointCount(0, word.length());
            if (chars < 2) throw breach(at, "word " + w + " has fewer than 2 characters");
            if (chars > MAX_WORD) throw breach(at, "word " + w + " has " + chars + " characters, more than " + MAX_WORD);
            if (previousAt >= 0 && TableHeader.compare(region, previousAt, previousLen, pos + 1, len) >= 0) {
                throw breach(at, "word " + w + " is not after the word before it: sorted by bytes, each once");
            }
            previousAt = pos + 1;
            previousLen = len;
            pos += 1 + len;
            if (pos + 2L * chars > n) throw breach(at, "word " + w + " runs past the end");
            String[] reading = new String[chars];
            for (int k = 0; k < chars; k++, pos += 2) {
                int index = u16(region, pos);
                if (index >= syllables.length) throw breach(pos, "word " + w + ": syllable " + index + " of " + syllables.length);
                reading[k] = syllables[index];
            }
            words.put(word, reading);
            Integer first = word.codePointAt(0);
            Integer most = longest.get(first);
            if (most == null || most < chars) longest.put(first, chars);
        }
        if (pos != n) throw breach(pos, (n - pos) + " bytes behind the last word");
        return new WordTable(words, longest);
    }

    private static IOException breach(int offset, String what) {
        return new IOException("word table, offset " + offset + ": " + what);
    }

    /**
     * How many words the table holds.
     *
     * @return the word count
     */
    public int size() {
        return words.size();
    }

    /**
     * Every word of the table.
     *
     * @return the words, unmodifiable
     */
    public java.util.Set<String> words() {
        return java.util.Collections.unmodifiableSet(words.keySet());
    }

    /**
     * The longest word of the table that the code points hold from {@code k}
     * on, as its syllables (one per code point).
     *
     * @param cps a text's code points, folded as the kit folds names
     * @param k where the word would start
     * @return the word's syllables as the table writes them, or null
     */
    public String[] wordAt(int[] cps, int k) {
        Integer most = longest.get(cps[k]);
        if (most == null) return null;
        for (int length = Math.min(most, cps.length - k); length >= 2; length--) {
            String[] s = words.get(new String(cps, k, length));
            if (s != null) return s;
        }
        return null;
    }
}
