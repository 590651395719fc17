package com.corvane.contact.util.pinyinlib;

import com.corvane.contact.util.pinyinlib.NameReadings.Surname;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * A name prepared for search as a dialler or contact list searches it. A
 * query matches from the start of any character of the name, consuming
 * character by character either the whole of a reading without tone (any
 * reading of the character, the surname's too) or a non-empty prefix of one,
 * until the query is used up. A Chinese character in the query matches
 * itself; other characters of the name match letter by letter. Case does not
 * matter, v and u both match ü, a digit 2 to 9 matches the letters of its
 * phone key (2 abc ... 9 wxyz) as well as itself, and white space in the name
 * and the query is skipped. So 张三 matches zs, zhangs, zsan, san, 97,
 * 94264726 and 张s; 曾小明 both zxm and cxm.
 *
 * <p>Immutable and safe on any thread; {@link #match} needs no native call.
 */
public final class SearchKey {
    private static final char[] KEYPAD = new char[128];
    /** The longest query that can match, white space aside (see match). */
    private static final int MAX_QUERY = 256;

    static {
        String[] keys = {"abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};
        for (int k = 0; k < keys.length; k++) {
            for (char c : keys[k].toCharArray()) KEYPAD[c] = (char) ('2' + k);
        }
    }

    private final String name;
    /** Per unit (a character of the name that is not white space): where it starts and ends in the name. */
    private final int[] starts;
    private final int[] ends;
    /** The unit's code point, a Latin letter folded to lower-case ASCII. */
    private final int[] codes;
    /** The readings of a Chinese character without tone, distinct; null for any other character. */
    private final char[][][] readings;

    SearchKey(String name) {
        this.name = name;
        int n = name.codePointCount(0, name.length());
        int[] s = new int[n];
        int[] e = new int[n];
        int[] c = new int[n];
        char[][][] r = new char[n][][];
        int units = 0;
        int first = NameReadings.skipSpace(name, 0);
        Surname surname = NameReadings.surnameAt(name, first);
        int surnameEnd = surname == null ? first : first + surname.text.length();
        for (int i = 0; i < name.length(); ) {
            int cp = name.codePointAt(i);
            int next = i + Character.charCount(cp);
            if (!NameReadings.isSpace(cp)) {
                s[units] = i;
                e[units] = next;
                char latin = PinyinNames.latinLetter(cp);
                c[units] = latin != 0 ? latin : Character.toLowerCase(cp);
                String[] dictionary = NameReadings.dictionary(cp);
                if (dictionary != null) {
                    List<char[]> letters = new ArrayList<>(dictionary.length + 2);
                    if (i < surnameEnd) {
                        int k = name.codePointCount(first, i);
                        for (NameReadings.Syllable[] reading : surname.readings) add(letters, reading[k].letters);
                    }
                    for (String d : dictionary) add(letters, NameReadings.syllable(d).letters);
                    r[units] = letters.toArray(new char[0][]);
                }
                units++;
            }
            i = next;
        }
        starts = Arrays.copyOf(s, units);
        ends = Arrays.copyOf(e, units);
        codes = Arrays.copyOf(c, units);
        readings = Arrays.copyOf(r, units);
    }

    private static void add(List<char[]> letters, char[] reading) {
        if (reading.length == 0) return;
        for (char[] have : letters) {
            if (Arrays.equals(have, reading)) return;
        }
        letters.add(reading);
    }

    /** The name this key was made of. */
    public String name() {
        return name;
    }

    /**
     * The part of the name the query matched, as {@code {start, end}} char
     * indexes (for highlighting), the earliest start first; null when it does
     * not match, or the query is null, holds nothing but white space or more
     * than 256 other characters (no one types such a query, and the search's
     * stack and memory grow with its length).
     */
    public int[] match(String query) {
        if (query == null) return null;
        int[] q = fold(query);
        int m = q.length;
        if (m == 0 || m > MAX_QUERY) return null;
        // Pairs (unit, query position) known not to lead to a match, shared by
        // every start, a row of bits per unit. A path from one start meets m
        // units at most, so the rows are a ring of at least m units: when the
        // name has more, the row of the unit before a start is cleared and
        // serves a unit further on.
        int ring = Integer.highestOneBit(Math.max(1, Math.min(m, codes.length)) * 2 - 1);
        int shift = m < 64 ? 0 : 2;  // 1 or 4 longs per row
        long[] failed = new long[ring << shift];
        for (int start = 0; start < codes.length; start++) {
            if (start > 0 && codes.length > ring) {
                int row = ((start - 1) & (ring - 1)) << shift;
                for (int w = 0; w < 1 << shift; w++) failed[row + w] = 0;
            }
            int end = consume(start, q, 0, failed, ring - 1, shift);
            if (end >= 0) return new int[] {starts[start], ends[end - 1]};
        }
        return null;
    }

    /** Whether {@link #match} finds the query anywhere in the name. */
    public boolean matches(String query) {
        return match(query) != null;
    }

    /** The query as code points: white space dropped, letters folded as the name's are. */
    private static int[] fold(String query) {
        int[] q = new int[query.length()];
        int n = 0;
        for (int i = 0; i < query.length(); ) {
            int cp = query.codePointAt(i);
            i += Character.charCount(cp);
            if (NameReadings.isSpace(cp)) continue;
            if (cp >= 0xFF10 && cp <= 0xFF19) cp = cp - 0xFF10 + '0';
            char latin = PinyinNames.latinLetter(cp);
            q[n++] = latin != 0 ? latin : Character.toLowerCase(cp);
        }
        return Arrays.copyOf(q, n);
    }

    /**
     * Matches q[i..] from unit u on: the unit after the last one consumed
     * when the query is used up, or -1. Backtracking over the readings'
     * prefixes, each (u, i) tried once. The depth is below q.length: each
     * unit consumes a query character at least.
     */
    private int consume(int u, int[] q, int i, long[] failed, int mask, int shift) {
        if (i == q.length) return u;
        if (u == codes.length) return -1;
        int word = ((u & mask) << shift) + (i >>> 6);
        long bit = 1L << i;
        if ((failed[word] & bit) != 0) return -1;
        char[][] rs = readings[u];
        if (q[i] == codes[u] || (rs == null && letterMatches(q[i], codes[u]))) {
            int end = consume(u + 1, q, i + 1, failed, mask, shift);
            if (end >= 0) return end;
        }
        if (rs != null) {
            for (char[] r : rs) {
                for (int k = 0; k < r.length && i + k < q.length && letterMatches(q[i + k], r[k]); k++) {
                    int end = consume(u + 1, q, i + k + 1, failed, mask, shift);
                    if (end >= 0) return end;
                }
            }
        }
        failed[word] |= bit;
        return -1;
    }

    private static boolean letterMatches(int q, int letter) {
        if (q == letter) return true;
        if (letter == 'ü') return q == 'u' || q == 'v' || q == '8';
        return q >= '2' && q <= '9' && letter < 128 && KEYPAD[letter] == q;
    }
}
