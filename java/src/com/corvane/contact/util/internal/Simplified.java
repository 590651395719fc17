package com.corvane.contact.util.internal;

import static com.corvane.contact.util.internal.LittleEndian.u16;
import static com.corvane.contact.util.internal.LittleEndian.u32;

import java.io.IOException;
import java.util.Arrays;

/**
 * A bundle's simplified forms (manifest kind {@code simplified}): each
 * traditional form of a Chinese character with its simplified one, to which
 * the kit folds a name's characters for the surname and word lookups only
 * (單 as 单, 廈門 as 厦门), so that names written in traditional characters
 * take the same rules. Immutable; tools/src/format/SimplifiedFormat.h is the
 * encoder of the same layout, integers little-endian:
 *
 * <pre>
 * header   0  4  magic "CDTS"
 *          4  2  layout version, 1 (a higher one is a newer layout, skipped)
 *          6  2  record count N, 1..65535
 * record   0  4  the traditional form, U+3400..U+3FFFF but no surrogate
 *          4  4  its simplified form, of the same range, not the same, and no
 *                traditional form of the table (one fold is the last)
 * </pre>
 *
 * Records ascend by the traditional form, each once; nothing after the last.
 */
public final class Simplified {
    private static final int VERSION = 1;
    private static final int HEADER = 8;
    private static final int RECORD = 8;
    private static final int MAX_RECORDS = 65535;
    private static final int FIRST = 0x3400;
    private static final int LAST = 0x3FFFF;
    /** The largest table: every record there can be. */
    public static final int MAX_BYTES = HEADER + MAX_RECORDS * RECORD;

    private final int[] traditional;
    private final int[] simplified;
    /**
     * The simplified form of each BMP code point, 0 for none, U+FFFF for one
     * above U+FFFF: a name call folds every character it reads.
     */
    private final char[] bmp = new char[0x10000];

    private Simplified(int[] traditional, int[] simplified) {
        this.traditional = traditional;
        this.simplified = simplified;
        for (int i = 0; i < traditional.length; i++) {
            if (traditional[i] <= 0xFFFF) bmp[traditional[i]] = simplified[i] <= 0xFFFF ? (char) simplified[i] : '\uFFFF';
        }
    }

    /**
     * How many characters the table folds.
     *
     * @return the record count
     */
    public int size() {
        return traditional.length;
    }

    /**
     * A character's simplified form.
     *
     * @param cp a code point
     * @return its simplified form, or {@code cp} itself when the table folds it to none
     */
    public int fold(int cp) {
        if (cp < FIRST) return cp;
        if (cp <= 0xFFFF && bmp[cp] != '\uFFFF') return bmp[cp] == 0 ? cp : bmp[cp];
        int i = Arrays.binarySearch(traditional, cp);
        return i < 0 ? cp : simplified[i];
    }

    private static boolean character(long c) {
        return c >= FIRST && c <= LAST && (c < 0xD800 || c > 0xDFFF);
    }

    /**
     * Parses a simplified table (the kind's parser).
     *
     * @param b the table's bytes
     * @return the table, or {@link TableKind#NEWER_LAYOUT}
     * @throws IOException naming the first breach and its offset
     */
    public static Object parse(byte[] b) throws IOException {
        if (TableHeader.newer(b, "simplified table", "CDTS", VERSION, HEADER)) return TableKind.NEWER_LAYOUT;
        int count = u16(b, 6);
        if (count < 1) throw new IOException("simplified table: no record");
        if (b.length != HEADER + (long) count * RECORD) {
            throw new IOException("simplified table: " + b.length + " bytes, not the " + (HEADER + count * RECORD)
                    + " of " + count + " records");
        }
        int[] from = new int[count];
        int[] to = new int[count];
        for (int i = 0; i < count; i++) {
            int at = HEADER + i * RECORD;
            long t = u32(b, at);
            long s = u32(b, at + 4);
            String where = "simplified table: record " + i + " at offset " + at + ": ";
            if (!character(t) || !character(s) || t == s) {
                throw new IOException(where + "not two different code points of U+3400..U+3FFFF, surrogates aside");
            }
            if (i > 0 && t <= from[i - 1]) throw new IOException(where + "not after the one before it: ascending, each once");
            from[i] = (int) t;
            to[i] = (int) s;
        }
        for (int i = 0; i < count; i++) {
            if (Arrays.binarySearch(from, to[i]) >= 0) {
                throw new IOException("simplified table: record " + i + " folds to a character the table folds again");
            }
        }
        return new Simplified(from, to);
    }
}
