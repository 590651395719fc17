package com.corvane.contact.util.internal;

import static com.corvane.contact.util.internal.LittleEndian.u16;

import java.io.IOException;
import java.util.HashMap;
import java.util.Map;

/**
 * A region table (manifest kind {@code region}, read by the kit): for each
 * country code its main region and, where one code serves several regions,
 * the leading digits of the others, each with its Chinese caller-ID name.
 * Immutable once parsed; the data tool's {@code tools/src/RegionFormat.h}
 * is the encoder of the same layout, all integers little-endian (a version
 * above 1 is a newer layout, skipped):
 *
 * <pre>
 * header   0  4  magic "CDRG"
 *          4  2  version, 1
 *          6  2  record count, 1..4096
 * record   0  2  country code, 1..999
 *          2  1  L, leading digit count, 0..8 (0: the code's main region)
 *          3  2  region, two ASCII letters A-Z, or two zero bytes for none (+800)
 *          5  1  B, name length in bytes, 0..192
 *          6  L  leading digits, ASCII '0'..'9'
 *        6+L  B  name, UTF-8 without control characters
 * </pre>
 *
 * Records lie back to back right after the header, nothing after the last;
 * ascending by country code, then leading digits (as text), the main record
 * of a code first; no country code begins with another. A table that breaks
 * any rule is refused whole.
 */
public final class Regions {
    private static final int VERSION = 1;
    private static final int HEADER = 8;
    private static final int RECORD = 6;
    private static final int MAX_RECORDS = 4096;
    private static final int MAX_LEADING = 8;
    private static final int MAX_NAME = 192;
    /** The largest table: every record at its longest. */
    public static final int MAX_BYTES = HEADER + MAX_RECORDS * (RECORD + MAX_LEADING + MAX_NAME);

    /** One region of a country code. */
    public static final class Region {
        /** The country code's digits: "1", "852". */
        public final String countryCode;
        /** ISO 3166-1 alpha-2 ("HK"), "" for none. */
        public final String code;
        /** The region's Chinese caller-ID name. */
        public final String name;

        Region(String countryCode, String code, String name) {
            this.countryCode = countryCode;
            this.code = code;
            this.name = name;
        }
    }

    /** Records by country code + "|" + leading digits ("" for the main region). */
    private final Map<String, Region> entries;
    private final int longestLeading;

    private Regions(Map<String, Region> entries, int longestLeading) {
        this.entries = entries;
        this.longestLeading = longestLeading;
    }

    /**
     * The region of the digits after "+" (country code first).
     *
     * @param digits ASCII digits
     * @return the region, or null when no country code fits
     */
    public Region find(CharSequence digits) {
        for (int cc = 1; cc <= 3 && cc <= digits.length(); cc++) {
            String code = digits.subSequence(0, cc).toString();
            Region main = entries.get(code + "|");
            if (main == null) continue;
            int most = Math.min(longestLeading, digits.length() - cc);
            for (int n = most; n > 0; n--) {
                Region r = entries.get(code + "|" + digits.subSequence(cc, cc + n));
                if (r != null) return r;
            }
            return main;
        }
        return null;
    }

    /**
     * Parses a region table (the kind's parser).
     *
     * @param b the table's bytes
     * @return the table, or {@link TableKind#NEWER_LAYOUT}
     * @throws IOException naming the first breach and its offset
     */
    public static Object parse(byte[] b) throws IOException {
        if (TableHeader.newer(b, "region table", "CDRG", VERSION, HEADER)) return TableKind.NEWER_LAYOUT;
        int count = u16(b, 6);
        if (count < 1 || count > MAX_RECORDS) throw new IOException("region table: record count " + count + " outside 1.." + MAX_RECORDS);
        Map<String, Region> entries = new HashMap<>(count * 2);
        int longest = 0;
        int at = HEADER;
        int lastCode = 0;
        String lastLeading = null;
        for (int i = 0; i < count; i++) {
            String where = "region table: record " + i + " at offset " + at + ": ";
            if (b.length - at < RECORD) throw new IOException(where + "runs past the end");
            int cc = u16(b, at);
            int leadingLength = b[at + 2] & 0xFF;
            int nameLength = b[at + 5] & 0xFF;
            if (cc < 1 || cc > 999) throw new IOException(where + "country code " + cc + " outside 1..999");
            if (leadingLength > MAX_LEADING) throw new IOException(where + "more than " + MAX_LEADING + " leading digits");
            if (nameLength > MAX_NAME) throw new IOException(where + "a name longer than " + MAX_NAME + " bytes");
            if (b.length - at - RECORD < leadingLength + nameLength) throw new IOException(where + "runs past the end");
            String region = region(b[at + 3], b[at + 4]);
            if (region == null) throw new IOException(where + "the region is neither two letters A-Z nor none");
            char[] leading = new char[leadingLength];
            for (int j = 0; j < leadingLength; j++) {
                byte d = b[at + RECORD + j];
                if (d < '0' || d > '9') throw new IOException(where + "a leading digit that is no digit");
                leading[j] = (char) d;
            }
            String lead = new String(leading);
            String name = name(b, at + RECORD + leadingLength, nameLength);
            if (name == null) throw new IOException(where + "the name is not UTF-8 text");
            String code = Integer.toString(cc);
            if (cc != lastCode) {
                if (cc < lastCode) throw new IOException(where + "country codes out of order");
                if (leadingLength != 0) throw new IOException(where + "+" + cc + " has no main record first");
                for (int n = 1; n < code.length(); n++) {
                    if (entries.containsKey(code.substring(0, n) + "|")) {
                        throw new IOException(where + "+" + cc + " begins with the country code +" + code.substring(0, n));
                    }
                }
            } else if (lead.compareTo(lastLeading) <= 0) {
                throw new IOException(where + "leading digits out of order or repeated");
            }
            entries.put(code + "|" + lead, new Region(code, region, name));
            longest = Math.max(longest, leadingLength);
            lastCode = cc;
            lastLeading = lead;
            at += RECORD + leadingLength + nameLength;
        }
        if (at != b.length) throw new IOException("region table: " + (b.length - at) + " bytes after the last record");
        return new Regions(entries, longest);
    }

    private static String region(byte a, byte c) {
        if (a == 0 && c == 0) return "";
        if (a < 'A' || a > 'Z' || c < 'A' || c > 'Z') return null;
        return new String(new char[] {(char) a, (char) c});
    }

    private static String name(byte[] b, int at, int length) {
        String s = Utf8.decode(b, at, length);
        return s == null || Utf8.hasControl(s) ? null : s;
    }
}
