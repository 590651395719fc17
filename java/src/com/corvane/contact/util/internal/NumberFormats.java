package com.corvane.contact.util.internal;

import static com.corvane.contact.util.internal.LittleEndian.u16;

import java.io.IOException;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * A format table (manifest kind {@code formats}, read by the kit): for each
 * country code its trunk prefix, national number pattern and international
 * formats, and the local lengths of China's area codes. Immutable once
 * parsed; the data tool's {@code tools/src/format/FormatsFormat.h} is the
 * encoder of the same layout and states its pattern grammar, all integers
 * little-endian (a version above 1 is a newer layout, skipped):
 *
 * <pre>
 * header   0  4  magic "CDFM"
 *          4  2  version, 1
 *          6  2  plan count P, 1..999
 * plan     0  2  country code, 1..999
 *          2  1  T, trunk prefix length, 0..4
 *          3  1  F, format count, 0..64
 *          4  2  G, national number pattern length, 1..1024
 *          6  T  trunk prefix digits, then G pattern bytes, then F formats:
 * format   0  2  L, leading digits pattern length, 0..2048 (0: any number)
 *          2  1  N, number pattern length, 1..255
 *          3  1  R, format length, 1..64
 *          4     L leading pattern, N number pattern, R format ("$1 $2-$3")
 * then     0  2  area count A, 0..711
 * area     0  2  area code as a number (10 for 010), 1 byte: 1 seven digits, 2 eight, 3 both
 * </pre>
 *
 * Plans ascend by country code, areas by code, each once; nothing after the
 * last area. A table that breaks any rule is refused whole.
 */
public final class NumberFormats {
    private static final int VERSION = 1;
    private static final int HEADER = 8;
    private static final int PLAN = 6;
    private static final int FORMAT = 4;
    private static final int AREA = 3;
    private static final int MAX_PLANS = 999;
    private static final int MAX_TRUNK = 4;
    private static final int MAX_FORMATS = 64;
    private static final int MAX_NATIONAL = 1024;
    private static final int MAX_LEADING = 2048;
    private static final int MAX_PATTERN = 255;
    private static final int MAX_FORMAT = 64;
    private static final int MAX_AREAS = 711;
    private static final int MAX_QUANTIFIER = 99;
    private static final int MAX_NESTING = 16;
    /** An area's local numbers may have seven digits. */
    public static final int SEVEN = 1;
    /** An area's local numbers may have eight digits. */
    public static final int EIGHT = 2;
    /** The largest table read (the default one has some 42 KB); a larger region is refused unread. */
    public static final int MAX_BYTES = 1 << 20;

    /** One international format: numbers whose start the leading pattern matches and that the pattern matches whole. */
    static final class Format {
        final Pattern leading;
        final Pattern pattern;
        final String format;
        /** The format's longest number with every digit a '9' ("999 9999 9999"), for a number being typed; null for none. */
        final String template;

        Format(Pattern leading, Pattern pattern, String format) {
            this.leading = leading;
            this.pattern = pattern;
            this.format = format;
            this.template = template(pattern.pattern(), format);
        }

        /** Some number the leading pattern takes may start with {@code digits}. */
        boolean mayLead(String digits) {
            if (leading == null) return true;
            Matcher m = leading.matcher(digits);
            return m.lookingAt() || m.hitEnd();
        }
    }

    /**
     * The longest run of 9s that the pattern, every digit and class in it
     * read as any digit, finds, written in the format; null when none is.
     */
    private static String template(String pattern, String format) {
        StringBuilder any = new StringBuilder(pattern.length());
        boolean inQuantifier = false;
        for (int i = 0; i < pattern.length(); i++) {
            char c = pattern.charAt(i);
            if (c == '{') inQuantifier = true;
            if (c == '}') inQuantifier = false;
            if (c == '[') {
                i = pattern.indexOf(']', i);
                any.append("\\d");
            } else if (c >= '0' && c <= '9' && !inQuantifier) {
                any.append("\\d");
            } else {
                any.append(c);
            }
        }
        Pattern p = Pattern.compile(any.toString());
        Matcher m = p.matcher("999999999999999");
        if (!m.find()) return null;
        return p.matcher(m.group()).replaceAll(format);
    }

    /** A country code's numbering plan as far as the kit writes and reads its numbers. */
    public static final class Plan {
        /** The country code's digits. */
        public final String countryCode;
        /** The trunk prefix a number may be written with after the country code ("0"), "" for none. */
        public final String trunk;
        final Pattern national;
        final List<Format> formats;

        Plan(String countryCode, String trunk, Pattern national, List<Format> formats) {
            this.countryCode = countryCode;
            this.trunk = trunk;
            this.national = national;
            this.formats = formats;
        }

        /**
         * The national number without the trunk prefix it was written with,
         * as libphonenumber strips it: unless the number fits the plan's
         * pattern with the prefix and not without it.
         *
         * @param national the digits after the country code
         * @return the national number
         */
        public String withoutTrunk(String national) {
            if (trunk.isEmpty() || !national.startsWith(trunk)) return national;
            String stripped = national.substring(trunk.length());
            if (this.national.matcher(national).matches() && !this.national.matcher(stripped).matches()) return national;
            return stripped;
        }

        /**
         * The national number grouped by the first international format that
         * takes it.
         *
         * @param national the national number's digits
         * @return the grouped number, or null when no format takes it
         */
        public String group(String national) {
            for (Format f : formats) {
                if (f.leading != null && !f.leading.matcher(national).lookingAt()) continue;
                Matcher m = f.pattern.matcher(national);
                if (m.matches()) return m.replaceAll(f.format);
            }
            return null;
        }
    }

    /**
     * A national number being typed after the country code, as
     * libphonenumber's as-you-type formatter shows it: as typed up to three
     * digits; then by the first format that may take the number and matches
     * it whole, else by the first one whose template the digits fit.
     *
     * @param plan the country code's plan
     * @param national the national digits typed so far
     * @return the digits grouped, or null when no format may take them (the
     *     formatter then shows every digit typed, "+" or "00" and country code included, without a space)
     */
    public static String typing(Plan plan, String national) {
        if (national.length() < 3) return national;
        List<Format> may = new ArrayList<>(plan.formats.size());
        for (Format f : plan.formats) {
            if (f.mayLead(national)) may.add(f);
        }
        for (Format f : may) {
            Matcher m = f.pattern.matcher(national);
            if (m.matches()) return m.replaceAll(f.format);
        }
        for (Format f : may) {
            if (f.template == null) continue;
            StringBuilder b = new StringBuilder(f.template.length());
            int next = 0;
            for (int i = 0; i < f.template.length() && next < national.length(); i++) {
                char c = f.template.charAt(i);
                b.append(c == '9' ? national.charAt(next++) : c);
            }
            if (next == national.length()) return b.toString();
        }
        return null;
    }

    private final Map<String, Plan> plans;
    private final Map<String, Integer> areas;

    private NumberFormats(Map<String, Plan> plans, Map<String, Integer> areas) {
        this.plans = plans;
        this.areas = areas;
    }

    /**
     * The plan of the country code that the digits after "+" start with.
     *
     * @param digits ASCII digits, country code first
     * @return the plan, or null when no plan's code starts them
     */
    public Plan plan(CharSequence digits) {
        for (int cc = 1; cc <= 3 && cc <= digits.length(); cc++) {
            Plan p = plans.get(digits.subSequence(0, cc).toString());
            if (p != null) return p;
        }
        return null;
    }

    /**
     * The local lengths a Chinese area code uses.
     *
     * @param areaCode "010", "0755"
     * @return {@link #SEVEN}, {@link #EIGHT} or both or'ed; 0 for an area the table does not know
     */
    public int areaLengths(String areaCode) {
        Integer lengths = areas.get(areaCode);
        return lengths == null ? 0 : lengths;
    }

    /**
     * Parses a format table (the kind's parser).
     *
     * @param b the table's bytes
     * @return the table, or {@link TableKind#NEWER_LAYOUT}
     * @throws IOException naming the first breach and its offset
     */
    public static Object parse(byte[] b) throws IOException {
        if (TableHeader.newer(b, "format table", "CDFM", VERSION, HEADER)) return TableKind.NEWER_LAYOUT;
        int count = u16(b, 6);
        if (count < 1 || count > MAX_PLANS) throw new IOException("format table: plan count " + count + " outside 1.." + MAX_PLANS);
        Map<String, Plan> plans = new HashMap<>(count * 2);
        int at = HEADER;
        int lastCode = 0;
        for (int i = 0; i < count; i++) {
            String where = "format table: plan " + i + " at offset " + at + ": ";
            if (b.length - at < PLAN) throw new IOException(where + "runs past the end");
            int cc = u16(b, at);
            int trunkLength = b[at + 2] & 0xFF;
            int formatCount = b[at + 3] & 0xFF;
            int nationalLength = u16(b, at + 4);
            if (b.length - at - PLAN < trunkLength + nationalLength) throw new IOException(where + "runs past the end");
            if (cc < 1 || cc > 999) throw new IOException(where + "country code " + cc + " outside 1..999");
            if (cc <= lastCode) throw new IOException(where + "country codes out of order or repeated");
            if (trunkLength > MAX_TRUNK) throw new IOException(where + "a trunk prefix longer than " + MAX_TRUNK);
            if (formatCount > MAX_FORMATS) throw new IOException(where + "more than " + MAX_FORMATS + " formats");
            if (nationalLength < 1 || nationalLength > MAX_NATIONAL) throw new IOException(where + "a national pattern of " + nationalLength + " bytes");
            String trunk = ascii(b, at + PLAN, trunkLength);
            for (int j = 0; j < trunk.length(); j++) {
                if (trunk.charAt(j) < '0' || trunk.charAt(j) > '9') throw new IOException(where + "a trunk prefix that is not digits");
            }
            Pattern national = compile(b, at + PLAN + trunkLength, nationalLength, where + "national pattern: ", null);
            at += PLAN + trunkLength + nationalLength;
            List<Format> formats = new ArrayList<>(formatCount);
            for (int j = 0; j < formatCount; j++) {
                String fWhere = where + "format " + j + " at offset " + at + ": ";
                if (b.length - at < FORMAT) throw new IOException(fWhere + "runs past the end");
                int leadingLength = u16(b, at);
                int patternLength = b[at + 2] & 0xFF;
                int formatLength = b[at + 3] & 0xFF;
                if (b.length - at - FORMAT < leadingLength + patternLength + formatLength) throw new IOException(fWhere + "runs past the end");
                if (leadingLength > MAX_LEADING) throw new IOException(fWhere + "a leading pattern longer than " + MAX_LEADING);
                if (patternLength < 1) throw new IOException(fWhere + "an empty number pattern");
                if (formatLength < 1 || formatLength > MAX_FORMAT) throw new IOException(fWhere + "a format of " + formatLength + " bytes");
                int from = at + FORMAT;
                Pattern leading = leadingLength == 0 ? null : compile(b, from, leadingLength, fWhere + "leading pattern: ", null);
                int[] groups = new int[1];
                Pattern pattern = compile(b, from + leadingLength, patternLength, fWhere + "number pattern: ", groups);
                String format = ascii(b, from + leadingLength + patternLength, formatLength);
                String fault = formatFault(format, groups[0]);
                if (fault != null) throw new IOException(fWhere + fault);
                formats.add(new Format(leading, pattern, format));
                at = from + leadingLength + patternLength + formatLength;
            }
            String code = Integer.toString(cc);
            plans.put(code, new Plan(code, trunk, national, Collections.unmodifiableList(formats)));
            lastCode = cc;
        }
        if (b.length - at < 2) throw new IOException("format table: no area count at offset " + at);
        int areaCount = u16(b, at);
        at += 2;
        if (areaCount > MAX_AREAS) throw new IOException("format table: area count " + areaCount + " above " + MAX_AREAS);
        if ((b.length - at) / AREA < areaCount) throw new IOException("format table: the areas run past the end");
        Map<String, Integer> areas = new HashMap<>(areaCount * 2);
        int lastArea = 0;
        for (int i = 0; i < areaCount; i++, at += AREA) {
            int code = u16(b, at);
            int lengths = b[at + 2] & 0xFF;
            String where = "format table: area " + i + " at offset " + at + ": ";
            if (!(code == 10 || code >= 20 && code <= 29 || code >= 300 && code <= 999)) throw new IOException(where + "area code " + code + " is none");
            if (lengths < 1 || lengths > 3) throw new IOException(where + "local lengths " + lengths + " outside 1..3");
            if (code <= lastArea) throw new IOException(where + "area codes out of order or repeated");
            areas.put("0" + code, lengths);
            lastArea = code;
        }
        if (at != b.length) throw new IOException("format table: " + (b.length - at) + " bytes after the last area");
        return new NumberFormats(plans, areas);
    }

    private static String ascii(byte[] b, int at, int length) {
        char[] c = new char[length];
        for (int i = 0; i < length; i++) c[i] = (char) (b[at + i] & 0xFF);
        return new String(c);
    }

    /** The pattern at {@code at}, held to the table's grammar first; {@code groups[0]} gets its capturing groups. */
    private static Pattern compile(byte[] b, int at, int length, String where, int[] groups) throws IOException {
        String p = ascii(b, at, length);
        int[] found = new int[1];
        String fault = grammarFault(p, found);
        if (fault != null) throw new IOException(where + fault);
        if (groups != null) groups[0] = found[0];
        return Pattern.compile(p);
    }

    private static boolean digitAt(String p, int i) {
        return i < p.length() && p.charAt(i) >= '0' && p.charAt(i) <= '9';
    }

    /** A quantifier bound of one or two digits at {@code at[0]}, moved past it; -1 when there is none. */
    private static int bound(String p, int[] at) {
        if (!digitAt(p, at[0])) return -1;
        int n = p.charAt(at[0]++) - '0';
        if (digitAt(p, at[0])) n = n * 10 + (p.charAt(at[0]++) - '0');
        return digitAt(p, at[0]) ? -1 : n;
    }

    /**
     * Why a pattern breaks the table's grammar (FormatsFormat.h), which
     * java.util.regex reads as the tool does, or null; {@code groups[0]} gets
     * its capturing groups. One pass, as the tool's checker makes it.
     */
    private static String grammarFault(String p, int[] groups) {
        int depth = 0;
        boolean atom = false;
        int[] at = {0};
        while (at[0] < p.length()) {
            int i = at[0];
            char c = p.charAt(i);
            if (digitAt(p, i)) {
                at[0]++;
                atom = true;
            } else if (c == '\\') {
                if (i + 1 >= p.length() || p.charAt(i + 1) != 'd') return "an escape other than \\d at " + i;
                at[0] += 2;
                atom = true;
            } else if (c == '[') {
                int j = i + 1;
                boolean any = false;
                while (digitAt(p, j)) {
                    char lo = p.charAt(j++);
                    if (j < p.length() && p.charAt(j) == '-') {
                        if (!digitAt(p, j + 1) || p.charAt(j + 1) < lo) return "a class range that is not digit-digit ascending at " + j;
                        j += 2;
                    }
                    any = true;
                }
                if (!any || j >= p.length() || p.charAt(j) != ']') return "a class other than digits and ranges at " + j;
                at[0] = j + 1;
                atom = true;
            } else if (c == '(') {
                if (i + 2 < p.length() && p.charAt(i + 1) == '?' && p.charAt(i + 2) == ':') {
                    at[0] += 3;
                } else {
                    at[0]++;
                    groups[0]++;
                }
                if (++depth > MAX_NESTING) return "groups nested too deep at " + i;
                atom = false;
            } else if (c == ')') {
                if (depth == 0) return "an unmatched ')' at " + i;
                depth--;
                at[0]++;
                atom = true;
            } else if (c == '|') {
                at[0]++;
                atom = false;
            } else if (c == '?' || c == '{') {
                if (!atom) return "a quantifier without an atom before it at " + i;
                atom = false;
                at[0]++;
                if (c == '?') continue;
                int n = bound(p, at);
                int m = n;
                if (n >= 0 && at[0] < p.length() && p.charAt(at[0]) == ',') {
                    at[0]++;
                    m = bound(p, at);
                }
                if (n < 0 || m < 0 || n > MAX_QUANTIFIER || m > MAX_QUANTIFIER) return "a quantifier bound that is not 1 or 2 digits at " + i;
                if (at[0] >= p.length() || p.charAt(at[0]) != '}') return "an unclosed quantifier at " + i;
                at[0]++;
                if (m < n) return "a quantifier {n,m} with m below n at " + i;
            } else {
                return "a character outside the grammar at " + i;
            }
        }
        if (depth > 0) return "an unclosed '(' at " + at[0];
        if (p.isEmpty()) return "an empty pattern";
        return null;
    }

    private static String formatFault(String format, int groups) {
        for (int i = 0; i < format.length(); i++) {
            char c = format.charAt(i);
            if (c == '$') {
                if (i + 1 >= format.length() || format.charAt(i + 1) < '1' || format.charAt(i + 1) > '9') return "a '$' without a group 1..9";
                if (format.charAt(i + 1) - '0' > groups) return "a format naming a group its pattern lacks";
                i++;
            } else if (c != ' ' && c != '-' && c != '.' && c != '/') {
                return "a format character other than $N and \" -./\"";
            }
        }
        return null;
    }
}
