package com.corvane.contact.util.internal;

import static com.corvane.contact.util.internal.LittleEndian.u16;
import static com.corvane.contact.util.internal.LittleEndian.u32;
import static com.corvane.contact.util.internal.LittleEndian.u8;

import java.io.IOException;
import java.util.Arrays;
import java.util.HashSet;
import java.util.Set;

/**
 * A bundle's readings of the Chinese characters above U+FFFF (manifest kind
 * {@code readings}): CJK Extension B and later, where rare characters of
 * people's names lie (𬭬 huì, 𫖯 fǔ), which the natives' dictionary cannot
 * hold. Immutable; tools/src/format/ReadingsFormat.h is the encoder of the
 * same layout, integers little-endian:
 *
 * <pre>
 * header    0  4  magic "CDRD"
 *           4  2  layout version, 1 (a higher one is a newer layout, skipped)
 *           6  2  syllable count S, 1..4096
 *           8  4  character count N, 1..131072
 * S syllables, each: u8 length 1..32, then that many bytes: a tone-marked
 *   syllable, strict UTF-8, no byte below 0x21; each syllable once
 * N characters ascending by code point, each once:
 *           0  4  code point, U+20000..U+3FFFF
 *           4  1  reading count R, 1..8, most common first
 *           5 2R  per reading a u16 index into the syllables, each once
 * </pre>
 *
 * Nothing after the last character.
 */
public final class Readings {
    private static final int VERSION = 1;
    private static final int HEADER = 12;
    private static final int MAX_SYLLABLES = 4096;
    private static final int MAX_SYLLABLE_BYTES = 32;
    private static final int MAX_READINGS = 8;
    private static final int FIRST = 0x20000;
    private static final int LAST = 0x3FFFF;
    /** The most characters of a table: every code point of planes 2 and 3. */
    public static final int MAX_CHARS = 131072;
    /** The largest region the registration reads for this kind: above what the bounds allow. */
    public static final int MAX_BYTES = 4 << 20;

    private final String[] syllables;
    /** The characters, ascending. */
    private final int[] codes;
    /** Where each character's syllable indexes start in {@link #indexes}; one more entry, the end. */
    private final int[] starts;
    private final char[] indexes;

    private Readings(String[] syllables, int[] codes, int[] starts, char[] indexes) {
        this.syllables = syllables;
        this.codes = codes;
        this.starts = starts;
        this.indexes = indexes;
    }

    /**
     * How many characters the table reads.
     *
     * @return the character count
     */
    public int size() {
        return codes.length;
    }

    /**
     * A character's readings, most common first.
     *
     * @param cp a code point
     * @return its readings as tone-marked syllables, or null when the table has none
     */
    public String[] readings(int cp) {
        int i = Arrays.binarySearch(codes, cp);
        if (i < 0) return null;
        String[] r = new String[starts[i + 1] - starts[i]];
        for (int k = 0; k < r.length; k++) r[k] = syllables[indexes[starts[i] + k]];
        return r;
    }

    /**
     * Parses a readings table (the kind's parser).
     *
     * @param b the table's bytes
     * @return the table, or {@link TableKind#NEWER_LAYOUT}
     * @throws IOException naming the first breach and its offset
     */
    public static Object parse(byte[] b) throws IOException {
        int n = b.length;
        if (TableHeader.newer(b, "readings table", "CDRD", VERSION, 8)) return TableKind.NEWER_LAYOUT;
        if (n < HEADER) throw new IOException("readings table: shorter than its " + HEADER + "-byte header");
        int syllableCount = u16(b, 6);
        long count = u32(b, 8);
        if (syllableCount < 1 || syllableCount > MAX_SYLLABLES) {
            throw new IOException("readings table: syllable count " + syllableCount + " outside 1.." + MAX_SYLLABLES);
        }
        if (count < 1 || count > MAX_CHARS) {
            throw new IOException("readings table: character count " + count + " outside 1.." + MAX_CHARS);
        }
        String[] syllables = new String[syllableCount];
        Set<String> seen = new HashSet<>(syllableCount * 2);
        int at = HEADER;
        for (int i = 0; i < syllableCount; i++) {
            String where = "readings table: syllable " + i + " at offset " + at + ": ";
            if (at >= n) throw new IOException(where + "runs past the end");
            int len = u8(b, at);
            if (n - at - 1 < len) throw new IOException(where + "runs past the end");
            String s = Utf8.decode(b, at + 1, len);
            if (len == 0 || len > MAX_SYLLABLE_BYTES || s == null || Utf8.hasBelow21(s)) {
                throw new IOException(where + "not 1 to " + MAX_SYLLABLE_BYTES + " bytes of UTF-8 above U+0020");
            }
            if (!seen.add(s)) throw new IOException(where + "the syllable " + s + " again");
            syllables[i] = s;
            at += 1 + len;
        }
        int chars = (int) count;
        int[] codes = new int[chars];
        int[] starts = new int[chars + 1];
        char[] indexes = new char[chars * 2];  // grows where characters have more readings
        int used = 0;
        for (int i = 0; i < chars; i++) {
            String where = "readings table: character " + i + " at offset " + at + ": ";
            if (n - at < 5) throw new IOException(where + "runs past the end");
            long code = u32(b, at);
            int r = u8(b, at + 4);
            if (code < FIRST || code > LAST) throw new IOException(where + "a code point outside U+20000..U+3FFFF");
            if (i > 0 && code <= codes[i - 1]) throw new IOException(where + "not after the character before it: ascending, each once");
            if (r < 1 || r > MAX_READINGS) throw new IOException(where + "reading count " + r + " outside 1.." + MAX_READINGS);
            if (n - at - 5 < 2 * r) throw new IOException(where + "runs past the end");
            codes[i] = (int) code;
            starts[i] = used;
            if (used + r > indexes.length) indexes = Arrays.copyOf(indexes, Math.max(indexes.length * 2, used + r));
            at += 5;
            for (int k = 0; k < r; k++, at += 2) {
                int index = u16(b, at);
                if (index >= syllableCount) throw new IOException(where + "syllable " + index + " of " + syllableCount);
                for (int j = starts[i]; j < used; j++) {
                    if (indexes[j] == index) throw new IOException(where + "the reading " + syllables[index] + " twice");
                }
                indexes[used++] = (char) index;
            }
        }
        starts[chars] = used;
        if (at != n) throw new IOException("readings table: " + (n - at) + " bytes after the last character");
        return new Readings(syllables, codes, starts, Arrays.copyOf(indexes, used));
    }
}
