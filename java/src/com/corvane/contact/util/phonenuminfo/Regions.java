package com.corvane.contact.util.phonenuminfo;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.util.HashMap;
import java.util.Map;

/**
 * The regions of the world's country codes: for each code its main region
 * and, where one code serves several regions, the leading digits of the
 * others, with each region's Chinese caller-ID name. Immutable once parsed.
 *
 * <p>The table is UTF-8 text: the line {@code # contactdata regions 1}, then
 * one line per entry, {@code code<TAB>leading<TAB>region<TAB>name}: a
 * country code of 1 to 3 digits not starting with 0; the leading digits of
 * the national number ("-" for the code's main region, which answers where no
 * leading digits do); an ISO 3166-1 alpha-2 code ("-" for a code of no
 * region, such as +800); the name ("-" for none). Further lines starting
 * with "#" are comments. Every bound is checked: a malformed table is refused
 * whole.
 */
final class Regions {
    static final String HEADER = "# contactdata regions 1";
    /** Bounds of a table: far above the world's some 300 entries. */
    static final int MAX_BYTES = 1 << 20;
    private static final int MAX_LEADING = 8;
    private static final int MAX_NAME = 64;
    private static final String RESOURCE = "regions.tsv";

    /** One region of a country code. */
    static final class Region {
        final String countryCode;
        final String code;
        final String name;

        Region(String countryCode, String code, String name) {
            this.countryCode = countryCode;
            this.code = code;
            this.name = name;
        }
    }

    /** Entries by country code + "|" + leading digits ("" for the main region). */
    private final Map<String, Region> entries;
    private final int longestLeading;

    private Regions(Map<String, Region> entries, int longestLeading) {
        this.entries = entries;
        this.longestLeading = longestLeading;
    }

    private static final class BuiltIn {
        static final Regions TABLE = load();

        private static Regions load() {
            try (InputStream in = Regions.class.getResourceAsStream(RESOURCE)) {
                if (in == null) throw new IllegalStateException("the region table " + RESOURCE + " is missing from the jar");
                ByteArrayOutputStream out = new ByteArrayOutputStream();
                byte[] buffer = new byte[8192];
                for (int n; (n = in.read(buffer)) > 0; ) {
                    out.write(buffer, 0, n);
                    if (out.size() > MAX_BYTES) throw new IOException("larger than " + MAX_BYTES + " bytes");
                }
                return parse(out.toByteArray());
            } catch (IOException e) {
                throw new IllegalStateException("the region table " + RESOURCE + " cannot be read: " + e.getMessage(), e);
            }
        }
    }

    /** The table shipped in the jar. */
    static Regions builtIn() {
        return BuiltIn.TABLE;
    }

    /** The region of the digits after "+" (country code first), or null when no country code fits. */
    Region find(CharSequence digits) {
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

    /** Parses a table; an IOException names the first line that breaks a rule. */
    static Regions parse(byte[] bytes) throws IOException {
        if (bytes.length > MAX_BYTES) throw new IOException("region table: larger than " + MAX_BYTES + " bytes");
        String text;
        try {
            text = StandardCharsets.UTF_8.newDecoder().onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT).decode(ByteBuffer.wrap(bytes)).toString();
        } catch (CharacterCodingException e) {
            throw new IOException("region table: not UTF-8");
        }
        String[] lines = text.split("\n", -1);
        if (!lines[0].equals(HEADER)) throw new IOException("region table: the first line is not \"" + HEADER + "\"");
        if (!lines[lines.length - 1].isEmpty()) throw new IOException("region table: the last line has no line end");
        Map<String, Region> entries = new HashMap<>();
        int longest = 0;
        for (int i = 1; i < lines.length - 1; i++) {
            String line = lines[i];
            if (line.startsWith("#")) continue;
            String[] f = line.split("\t", -1);
            String where = "region table line " + (i + 1) + ": ";
            if (f.length != 4) throw new IOException(where + "expected code<TAB>leading<TAB>region<TAB>name");
            if (!digits(f[0], 1, 3) || f[0].charAt(0) == '0') throw new IOException(where + "bad country code");
            String leading = f[1].equals("-") ? "" : f[1];
            if (!leading.isEmpty() && !digits(leading, 1, MAX_LEADING)) throw new IOException(where + "bad leading digits");
            String region = f[2].equals("-") ? "" : f[2];
            if (!region.isEmpty() && !(region.length() == 2 && upper(region.charAt(0)) && upper(region.charAt(1)))) {
                throw new IOException(where + "the region is not an ISO 3166-1 alpha-2 code");
            }
            String name = f[3].equals("-") ? "" : f[3];
            if (name.length() > MAX_NAME || name.indexOf('\r') >= 0) throw new IOException(where + "bad name");
            if (!leading.isEmpty() && !entries.containsKey(f[0] + "|")) {
                throw new IOException(where + "leading digits before the main region of +" + f[0]);
            }
            if (leading.isEmpty()) {
                for (int n = 1; n < f[0].length(); n++) {
                    if (entries.containsKey(f[0].substring(0, n) + "|")) {
                        throw new IOException(where + "+" + f[0] + " begins with the code +" + f[0].substring(0, n));
                    }
                }
            }
            if (entries.put(f[0] + "|" + leading, new Region(f[0], region, name)) != null) {
                throw new IOException(where + "+" + f[0] + " " + leading + " is given twice");
            }
            longest = Math.max(longest, leading.length());
        }
        if (entries.isEmpty()) throw new IOException("region table: no entries");
        return new Regions(entries, longest);
    }

    private static boolean digits(String s, int min, int max) {
        if (s.length() < min || s.length() > max) return false;
        for (int i = 0; i < s.length(); i++) {
            if (s.charAt(i) < '0' || s.charAt(i) > '9') return false;
        }
        return true;
    }

    private static boolean upper(char c) {
        return c >= 'A' && c <= 'Z';
    }
}
