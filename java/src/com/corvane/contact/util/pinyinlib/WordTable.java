package com.corvane.contact.util.pinyinlib;

import com.corvane.contact.util.pinyinlib.NameReadings.Syllable;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.util.HashMap;
import java.util.Map;

/**
 * A bundle's word table (manifest kind {@code words}): words with a reading
 * per character, place names and the words that head contact labels (厦门
 * xià mén, 银行 yín háng), which {@link PinyinNames} and {@link SearchKey}
 * read where a name holds them. {@code ContactData.register} parses it
 * ({@link #parse}); apps do not use it directly. Immutable.
 *
 * <p>Layout (tools/src/WordsFormat.h holds the same; keep the two alike):
 * little-endian; a 12-byte header of version 1, syllable count S (at most
 * 65,535) and word count N, each a u32; S syllables, each a u8 length and
 * that many bytes of UTF-8; N words sorted by their bytes, each once: a u8
 * length and that many bytes of UTF-8 (two code points or more, none below
 * U+0021, the first not #), then a u16 syllable index per code point.
 * Nothing follows.
 */
public final class WordTable {
    private static final int VERSION = 1;
    private static final int HEADER = 12;
    private static final int MAX_SYLLABLES = 65535;
    /** The largest region {@code ContactData} reads for this kind. */
    public static final int MAX_BYTES = 4 << 20;

    /** Each word's syllables, one per code point. */
    private final Map<String, Syllable[]> words;
    /** The first code point of each word, and the most code points of a word that starts with it. */
    private final Map<Integer, Integer> longest;

    private WordTable(Map<String, Syllable[]> words, Map<Integer, Integer> longest) {
        this.words = words;
        this.longest = longest;
    }

    /**
     * The table in a region's bytes; an {@code IOException} naming the byte
     * offset of the first breach of the layout.
     */
    public static WordTable parse(byte[] region) throws IOException {
        int n = region.length;
        if (n < HEADER) throw new IOException("word table: " + n + " bytes, fewer than the 12-byte header");
        if (n > MAX_BYTES) throw new IOException("word table: " + n + " bytes, more than " + MAX_BYTES);
        long version = u32(region, 0), syllableCount = u32(region, 4), wordCount = u32(region, 8);
        if (version != VERSION) throw new IOException("word table: version " + version + ", not 1");
        if (syllableCount > MAX_SYLLABLES) {
            throw new IOException("word table, offset 4: syllable count " + syllableCount + " above " + MAX_SYLLABLES);
        }
        Syllable[] syllables = new Syllable[(int) syllableCount];
        int pos = HEADER;
        for (int i = 0; i < syllables.length; i++) {
            int len = pos < n ? region[pos] & 0xFF : 0;
            if (pos >= n || pos + 1 + len > n) throw breach(pos, "syllable " + i + " runs past the end");
            String s = text(region, pos + 1, len);
            if (s == null || len == 0) throw breach(pos, "syllable " + i + " is empty or no text");
            syllables[i] = NameReadings.syllable(s);
            pos += 1 + len;
        }
        Map<String, Syllable[]> words = new HashMap<>();
        Map<Integer, Integer> longest = new HashMap<>();
        int previousAt = -1, previousLen = 0;
        for (long w = 0; w < wordCount; w++) {
            if (pos >= n) throw breach(pos, (wordCount - w) + " of " + wordCount + " words missing");
            int at = pos;
            int len = region[pos] & 0xFF;
            if (pos + 1 + len > n) throw breach(at, "word " + w + " runs past the end");
            String word = text(region, pos + 1, len);
            if (word == null || word.startsWith("#")) throw breach(at, "word " + w + " is no text or starts with #");
            int chars = word.codePointCount(0, word.length());
            if (chars < 2) throw breach(at, "word " + w + " has fewer than 2 characters");
            if (previousAt >= 0 && compare(region, previousAt, previousLen, region, pos + 1, len) >= 0) {
                throw breach(at, "word " + w + " is not after the word before it: sorted by bytes, each once");
            }
            previousAt = pos + 1;
            previousLen = len;
            pos += 1 + len;
            if (pos + 2L * chars > n) throw breach(at, "word " + w + " runs past the end");
            Syllable[] reading = new Syllable[chars];
            for (int k = 0; k < chars; k++, pos += 2) {
                int index = (region[pos] & 0xFF) | (region[pos + 1] & 0xFF) << 8;
                if (index >= syllables.length) throw breach(pos, "word " + w + ": syllable " + index + " of " + syllables.length);
                reading[k] = syllables[index];
            }
            words.put(word, reading);
            longest.merge(word.codePointAt(0), chars, Math::max);
        }
        if (pos != n) throw breach(pos, (n - pos) + " bytes behind the last word");
        return new WordTable(words, longest);
    }

    private static IOException breach(int offset, String what) {
        return new IOException("word table, offset " + offset + ": " + what);
    }

    private static long u32(byte[] b, int at) {
        return (b[at] & 0xFFL) | (b[at + 1] & 0xFFL) << 8 | (b[at + 2] & 0xFFL) << 16 | (b[at + 3] & 0xFFL) << 24;
    }

    /** Strict UTF-8 without code points below U+0021, or null. */
    private static String text(byte[] b, int at, int len) {
        String s;
        try {
            s = StandardCharsets.UTF_8.newDecoder().onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT).decode(ByteBuffer.wrap(b, at, len)).toString();
        } catch (CharacterCodingException e) {
            return null;
        }
        for (int i = 0; i < s.length(); i++) {
            if (s.charAt(i) < 0x21) return null;
        }
        return s;
    }

    private static int compare(byte[] a, int aAt, int aLen, byte[] b, int bAt, int bLen) {
        for (int i = 0; i < Math.min(aLen, bLen); i++) {
            int d = (a[aAt + i] & 0xFF) - (b[bAt + i] & 0xFF);
            if (d != 0) return d;
        }
        return aLen - bLen;
    }

    /** How many words the table holds. */
    public int size() {
        return words.size();
    }

    /**
     * The longest word of the table that the text's code points hold from
     * {@code k} on, as its syllables (one per code point), or null.
     */
    Syllable[] wordAt(NameReadings.Text text, int k) {
        Integer most = longest.get(text.cps[k]);
        if (most == null) return null;
        for (int length = Math.min(most, text.length() - k); length >= 2; length--) {
            Syllable[] s = words.get(text.substring(k, k + length));
            if (s != null) return s;
        }
        return null;
    }
}
