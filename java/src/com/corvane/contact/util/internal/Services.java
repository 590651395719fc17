package com.corvane.contact.util.internal;

import static com.corvane.contact.util.internal.LittleEndian.u16;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.HashMap;
import java.util.Map;

/**
 * A bundle's service-number table (manifest kind {@code services}): China's
 * national service numbers with the names a caller ID shows (110 报警, 10086
 * 中国移动, 95588 中国工商银行). Every number of the table is a service
 * number. Immutable; tools/src/format/ServicesFormat.h is the encoder of the
 * same layout, integers little-endian:
 *
 * <pre>
 * header   0  4  magic "CDSV"
 *          4  2  layout version, 1 (a higher one is a newer layout, skipped)
 *          6  2  record count N, 1..4096
 * record   0  1  D, number length, 3..6
 *          1  D  the number: ASCII digits, the first 1 to 9
 *        1+D  1  M, name length, 1..64, then M bytes: strict UTF-8, no
 *                control or invisible character, no space at either end
 *             1  R, reference length, 1..255, then R bytes: strict UTF-8
 *                without control characters
 * </pre>
 *
 * Records back to back after the header, ascending by the number's bytes,
 * each number once; nothing after the last.
 */
public final class Services {
    private static final int VERSION = 1;
    private static final int HEADER = 8;
    private static final int MAX_RECORDS = 4096;
    private static final int MIN_DIGITS = 3;
    private static final int MAX_DIGITS = 6;
    private static final int MAX_NAME_BYTES = 64;
    private static final int MAX_REFERENCE_BYTES = 255;
    /** The largest table: every record at its longest. */
    public static final int MAX_BYTES = HEADER + MAX_RECORDS * (1 + MAX_DIGITS + 1 + MAX_NAME_BYTES + 1 + MAX_REFERENCE_BYTES);

    private final Map<String, String> names;

    private Services(Map<String, String> names) {
        this.names = names;
    }

    /**
     * The name of a service number.
     *
     * @param number national digits (95588)
     * @return its name, or null when the table does not hold the number
     */
    public String name(String number) {
        return names.get(number);
    }

    /**
     * Parses a service-number table (the kind's parser).
     *
     * @param b the table's bytes
     * @return the table, or {@link TableKind#NEWER_LAYOUT}
     * @throws IOException naming the first breach and its offset
     */
    public static Object parse(byte[] b) throws IOException {
        if (TableHeader.newer(b, "service-number table", "CDSV", VERSION, HEADER)) return TableKind.NEWER_LAYOUT;
        int count = u16(b, 6);
        if (count < 1 || count > MAX_RECORDS) {
            throw new IOException("service-number table: record count " + count + " outside 1.." + MAX_RECORDS);
        }
        Map<String, String> names = new HashMap<>(count * 2);
        int at = HEADER;
        int previousAt = -1;
        int previousLength = 0;
        for (int i = 0; i < count; i++) {
            String where = "service-number table: record " + i + " at offset " + at + ": ";
            int d = TableHeader.field(b, at, where, "number", MAX_DIGITS);
            if (d < MIN_DIGITS || !digits(b, at + 1, d)) {
                throw new IOException(where + "the number is not " + MIN_DIGITS + " to " + MAX_DIGITS
                        + " digits starting with 1 to 9");
            }
            if (previousAt >= 0 && TableHeader.compare(b, previousAt, previousLength, at + 1, d) >= 0) {
                throw new IOException(where + "not after the number before it: sorted by bytes, each once");
            }
            String number = new String(b, at + 1, d, StandardCharsets.US_ASCII);
            previousAt = at + 1;
            previousLength = d;
            at += 1 + d;
            int m = TableHeader.field(b, at, where, "name", MAX_NAME_BYTES);
            String name = Utf8.decode(b, at + 1, m);
            if (m == 0 || name == null || !visibleName(name)) {
                throw new IOException(where + "the name is not UTF-8 text without control or invisible characters"
                        + " and without a space at either end");
            }
            at += 1 + m;
            int r = TableHeader.field(b, at, where, "reference", MAX_REFERENCE_BYTES);
            String reference = Utf8.decode(b, at + 1, r);
            if (r == 0 || reference == null || Utf8.hasControl(reference)) {
                throw new IOException(where + "the reference is not UTF-8 text without control characters");
            }
            at += 1 + r;
            names.put(number, name);
        }
        if (at != b.length) throw new IOException("service-number table: " + (b.length - at) + " bytes after the last record");
        return new Services(names);
    }

    private static boolean digits(byte[] b, int at, int n) {
        if (b[at] == '0') return false;
        for (int i = at; i < at + n; i++) {
            if (b[i] < '0' || b[i] > '9') return false;
        }
        return true;
    }

    private static boolean visibleName(String s) {
        for (int i = 0; i < s.length(); ) {
            int c = s.codePointAt(i);
            if (Utf8.invisible(c)) return false;
            i += Character.charCount(c);
        }
        char first = s.charAt(0);
        char last = s.charAt(s.length() - 1);
        return first != ' ' && first != '\u3000' && last != ' ' && last != '\u3000';
    }
}
