package com.corvane.contact.util.internal;

import static com.corvane.contact.util.internal.LittleEndian.u16;
import static com.corvane.contact.util.internal.LittleEndian.u8;

import java.io.IOException;
import java.util.Collections;
import java.util.HashMap;
import java.util.Map;
import java.util.Set;

/**
 * A bundle's surname table (manifest kind {@code surnames}): the readings a
 * name takes when it starts with a surname (曾 zēng, 单 shàn, 万俟 mò qí), the
 * first what names are shown, sorted and indexed by, all of them what search
 * takes. Immutable; tools/src/format/SurnamesFormat.h is the encoder of the
 * same layout, integers little-endian:
 *
 * <pre>
 * header   0  4  magic "CDSN"
 *          4  2  layout version, 1 (a higher one is a newer layout, skipped)
 *          6  2  record count N, 1..4096
 * record   0  1  S, surname length in bytes, 1..64
 *          1  S  surname: strict UTF-8, 1..4 code points, none below U+0021,
 *                no control or invisible character
 *        1+S  1  A, reading count, 1..8
 *                A readings, each: per code point of the surname a u8 length
 *                1..32 and that many bytes, one tone-marked syllable, strict
 *                UTF-8, no byte below 0x21
 *             1  R, reference length, 0..255, then R bytes: strict UTF-8
 *                without control characters
 * </pre>
 *
 * Records back to back after the header, ascending by the surname's bytes,
 * each surname once; nothing after the last.
 */
public final class Surnames {
    private static final int VERSION = 1;
    private static final int HEADER = 8;
    private static final int MAX_RECORDS = 4096;
    private static final int MAX_SURNAME_BYTES = 64;
    private static final int MAX_SURNAME_CHARS = 4;
    private static final int MAX_READINGS = 8;
    private static final int MAX_SYLLABLE_BYTES = 32;
    private static final int MAX_REFERENCE_BYTES = 255;
    /** The largest table: every record at its longest. */
    public static final int MAX_BYTES = HEADER + MAX_RECORDS * (1 + MAX_SURNAME_BYTES + 1
            + MAX_READINGS * MAX_SURNAME_CHARS * (1 + MAX_SYLLABLE_BYTES) + 1 + MAX_REFERENCE_BYTES);

    /** Each surname's readings, each a syllable per code point. */
    private final Map<String, String[][]> readings;
    private final int longest;

    private Surnames(Map<String, String[][]> readings, int longest) {
        this.readings = readings;
        this.longest = longest;
    }

    /**
     * A surname's readings.
     *
     * @param surname the surname's characters
     * @return its readings, the first for display, each a syllable per code point; null when the table has none
     */
    public String[][] readings(String surname) {
        return readings.get(surname);
    }

    /**
     * Every surname of the table.
     *
     * @return the surnames, unmodifiable
     */
    public Set<String> surnames() {
        return Collections.unmodifiableSet(readings.keySet());
    }

    /**
     * The most code points of a surname in the table.
     *
     * @return the longest surname's length in code points
     */
    public int longest() {
        return longest;
    }

    /**
     * Parses a surname table (the kind's parser).
     *
     * @param b the table's bytes
     * @return the table, or {@link TableKind#NEWER_LAYOUT}
     * @throws IOException naming the first breach and its offset
     */
    public static Object parse(byte[] b) throws IOException {
        int n = b.length;
        if (TableHeader.newer(b, "surname table", "CDSN", VERSION, HEADER)) return TableKind.NEWER_LAYOUT;
        int count = u16(b, 6);
        if (count < 1 || count > MAX_RECORDS) {
            throw new IOException("surname table: record count " + count + " outside 1.." + MAX_RECORDS);
        }
        Map<String, String[][]> readings = new HashMap<>(count * 2);
        int longest = 0;
        int at = HEADER;
        int previousAt = -1;
        int previousLength = 0;
        for (int i = 0; i < count; i++) {
            String where = "surname table: record " + i + " at offset " + at + ": ";
            int s = TableHeader.field(b, at, where, "surname", MAX_SURNAME_BYTES);
            if (s == 0) throw new IOException(where + "an empty surname");
            String surname = Utf8.decode(b, at + 1, s);
            int chars = surname == null ? 0 : surname.codePointCount(0, surname.length());
            if (surname == null || chars > MAX_SURNAME_CHARS || !visible(surname)) {
                throw new IOException(where + "the surname is not 1 to " + MAX_SURNAME_CHARS
                        + " visible characters of UTF-8");
            }
            if (previousAt >= 0 && TableHeader.compare(b, previousAt, previousLength, at + 1, s) >= 0) {
                throw new IOException(where + "not after the surname before it: sorted by bytes, each once");
            }
            previousAt = at + 1;
            previousLength = s;
            at += 1 + s;
            if (at >= n) throw new IOException(where + "runs past the end");
            int count8 = u8(b, at++);
            if (count8 < 1 || count8 > MAX_READINGS) {
                throw new IOException(where + "reading count " + count8 + " outside 1.." + MAX_READINGS);
            }
            String[][] alternatives = new String[count8][chars];
            for (int a = 0; a < count8; a++) {
                for (int k = 0; k < chars; k++) {
                    int len = TableHeader.field(b, at, where, "syllable", MAX_SYLLABLE_BYTES);
                    String syllable = Utf8.decode(b, at + 1, len);
                    if (len == 0 || syllable == null || Utf8.hasBelow21(syllable)) {
                        throw new IOException(where + "reading " + a + ": a syllable that is empty or no text");
                    }
                    alternatives[a][k] = syllable;
                    at += 1 + len;
                }
            }
            int r = TableHeader.field(b, at, where, "reference", MAX_REFERENCE_BYTES);
            String reference = Utf8.decode(b, at + 1, r);
            if (reference == null || Utf8.hasControl(reference)) {
                throw new IOException(where + "the reference is not UTF-8 text without control characters");
            }
            at += 1 + r;
            readings.put(surname, alternatives);
            longest = Math.max(longest, chars);
        }
        if (at != n) throw new IOException("surname table: " + (n - at) + " bytes after the last record");
        return new Surnames(readings, longest);
    }

    private static boolean visible(String s) {
        for (int i = 0; i < s.length(); ) {
            int c = s.codePointAt(i);
            if (c < 0x21 || Utf8.invisible(c)) return false;
            i += Character.charCount(c);
        }
        return true;
    }
}
