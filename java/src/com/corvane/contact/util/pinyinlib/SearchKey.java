package com.corvane.contact.util.pinyinlib;

import com.corvane.contact.util.internal.Invisible;
import com.corvane.contact.util.internal.Registration;
import com.corvane.contact.util.internal.WordTable;
import com.corvane.contact.util.pinyinlib.NameReadings.Surname;
import com.corvane.contact.util.pinyinlib.NameReadings.Text;
import java.util.ArrayList;
import java.text.Normalizer;
import java.util.Arrays;
import java.util.List;

/**
 * A name prepared for search as a dialler or contact list searches it. A
 * query matches from the start of any character of the name, consuming
 * character by character either the whole of a reading without tone (any
 * reading of the character, the surname's and a word's too) or a non-empty
 * prefix of one,
 * until the query is used up. A Chinese character in the query matches
 * itself; other characters of the name match letter by letter, and a Latin
 * word may be left after any of its letters for the next word, so that its
 * initial or a prefix stands for it (a match that begins inside a word
 * leaves it only at its end). A Hangul syllable matches itself or its
 * initial consonant ({@link Glyphtone#GetHanyul}). Case does not matter, v
 * and u both match ü (in a reading or a Latin word), a digit 2 to 9 matches
 * the letters of its phone key (2 abc ... 9 wxyz) as well as itself,
 * compatibility ideographs and full-width letters and digits match as their
 * usual forms, and white space, hyphens and apostrophes in the name and the
 * query are skipped. So 张三 matches zs, zhangs, zsan, san, 97, 94264726,
 * zhang-san and 张s; 曾小明 both zxm and cxm; Tony Smith ts and tsmith;
 * 김민수 ㄱㅁㅅ and 민수.
 *
 * <p>Matching work is bounded: only the first 256 characters
 * (code points) of a name take part, so a longer name matches as its first
 * part does, and a query longer than 256 characters matches
 * nothing.
 *
 * <p>Immutable and safe on any thread; {@link #match} needs no native call.
 */
public final class SearchKey {
    private static final char[] KEYPAD = new char[128];
    /** The longest query that can match, white space, hyphens and apostrophes aside (see match). */
    private static final int MAX_QUERY = 256;
    /** How many characters (code points) of a name are matched: no contact name is longer. */
    private static final int MAX_NAME = 256;

    static {
        String[] keys = {"abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};
        for (int k = 0; k < keys.length; k++) {
            for (char c : keys[k].toCharArray()) KEYPAD[c] = (char) ('2' + k);
        }
    }

    private final String name;
    /** Per unit (a character of the name that is not skipped): where it starts and ends in the name. */
    private final int[] starts;
    private final int[] ends;
    /** The unit's code point, folded: a Latin letter as lower-case ASCII (ü kept), a variant as its usual form. */
    private final int[] codes;
    /** The readings of a Chinese character without tone, distinct; null for any other character. */
    private final char[][][] readings;
    /**
     * For a Latin letter, the unit after its word; for a Hangul syllable, its
     * initial consonant; 0 for any other unit.
     */
    private final int[] next;

    SearchKey(String name, Registration data) {
        WordTable words = data.words();
        this.name = name;
        Text text = new Text(name, MAX_NAME, data);
        int n = text.length();
        int[] s = new int[n];
        int[] e = new int[n];
        int[] c = new int[n];
        int[] x = new int[n];
        char[][][] r = new char[n][][];
        int units = 0;
        int first = text.skipSpace(0);
        Surname surname = NameReadings.surnameAt(data.surnames(), text, first);
        int surnameEnd = surname == null ? first : first + surname.readings[0].length;
        int wordStart = -1;  // the first unit of the Latin word being read, or -1
        // The reading of each word of the word table the name holds (after the surname), per code point.
        NameReadings.Syllable[] inWord = new NameReadings.Syllable[n];
        for (int k = surnameEnd; words != null && k < n; ) {
            NameReadings.Syllable[] word = NameReadings.wordAt(words, text, k);
            if (word == null) {
                k++;
            } else {
                System.arraycopy(word, 0, inWord, k, word.length);
                k += word.length;
            }
        }
        for (int k = 0; k < n; k++) {
            int cp = text.cps[k];
            char latin = searchLetter(cp);
            if (latin == 0 || skipped(cp)) {
                for (int w = wordStart; w >= 0 && w < units; w++) x[w] = units;
                wordStart = -1;
            }
            if (skipped(cp)) continue;
            s[units] = text.at[k];
            e[units] = text.end(k);
            c[units] = latin != 0 ? latin : Character.toLowerCase(cp);
            if (latin != 0) {
                if (wordStart < 0) wordStart = units;
            } else if (cp >= 0xAC00 && cp <= 0xD7A3) {
                x[units] = Glyphtone.GetHanyul(cp);
            } else {
                String[] dictionary = NameReadings.dictionary(cp, data);
                if (dictionary != null) {
                    List<char[]> letters = new ArrayList<>(dictionary.length + 2);
                    if (k < surnameEnd) {
                        for (NameReadings.Syllable[] reading : surname.readings) add(letters, reading[k - first].letters);
                    }
                    if (inWord[k] != null) add(letters, inWord[k].letters);
                    for (String d : dictionary) add(letters, NameReadings.syllable(d).letters);
                    r[units] = letters.toArray(new char[0][]);
                }
            }
            units++;
        }
        for (int w = wordStart; w >= 0 && w < units; w++) x[w] = units;
        starts = Arrays.copyOf(s, units);
        ends = Arrays.copyOf(e, units);
        codes = Arrays.copyOf(c, units);
        readings = Arrays.copyOf(r, units);
        next = Arrays.copyOf(x, units);
    }

    /** White space, hyphens and apostrophes: skipped in names and queries alike. */
    private static boolean skipped(int cp) {
        switch (cp) {
            case '-': case '\'': case '\u2010': case '\u2011': case '\u2018': case '\u2019':
            case '\uFF07': case '\uFF0D':
                return true;
            default:
                return NameReadings.isSpace(cp);
        }
    }

    /** The letter a Latin letter is matched as: lower-case ASCII, or ü for a u with diaeresis (ü, ǘ); else 0. */
    private static char searchLetter(int cp) {
        char latin = PinyinNames.latinLetter(cp);
        if (latin == 'u' && cp > 0x7F
                && Normalizer.normalize(new String(Character.toChars(cp)), Normalizer.Form.NFD).indexOf('\u0308') > 0) {
            return 'ü';
        }
        return latin;
    }

    private static void add(List<char[]> letters, char[] reading) {
        if (reading.length == 0) return;
        for (char[] have : letters) {
            if (Arrays.equals(have, reading)) return;
        }
        letters.add(reading);
    }

    /**
     * The name this key was made of.
     *
     * @return the name
     */
    public String name() {
        return name;
    }

    /**
     * The part of the name the query matched, for highlighting, the earliest
     * start first. Only the name's first 256 characters take part.
     *
     * @param query what was typed
     * @return {@code {start, end}} char indexes into the name; null when it
     *     does not match, or the query is null, holds nothing but white space,
     *     hyphens and apostrophes, or more than 256 other characters (no one
     *     types such a query)
     */
    public int[] match(String query) {
        if (query == null) return null;
        int[] q = fold(query);
        int m = q.length;
        if (m == 0 || m > MAX_QUERY) return null;
        // States (unit, inside the word the match began in, query position)
        // known not to lead to a match, shared by every start: a row of bits
        // per unit and flag. Both bounds keep it small.
        int shift = m <= 64 ? 0 : 2;  // 1 or 4 longs per row
        long[] failed = new long[(codes.length << 1) << shift];
        for (int start = 0; start < codes.length; start++) {
            boolean midWord = latin(start) && start > 0 && latin(start - 1) && next[start - 1] == next[start];
            int end = consume(start, midWord, q, 0, failed, shift);
            if (end >= 0) return new int[] {starts[start], ends[end - 1]};
        }
        return null;
    }

    /** Whether unit u is a letter of a Latin word. */
    private boolean latin(int u) {
        return next[u] > 0 && codes[u] < 0x100;
    }

    /**
     * Whether {@link #match} finds the query anywhere in the name.
     *
     * @param query what was typed
     * @return true when it matches
     */
    public boolean matches(String query) {
        return match(query) != null;
    }

    /** The query as code points: skipped characters dropped, letters and variants folded as the name's are. */
    private static int[] fold(String query) {
        int[] q = new int[Math.min(query.length(), MAX_QUERY + 1)];
        int n = 0;
        for (int i = 0; i < query.length() && n <= MAX_QUERY; ) {
            int cp = NameReadings.fold(query.codePointAt(i));
            i += Character.charCount(query.codePointAt(i));
            if (skipped(cp) || Invisible.inName(cp)) continue;
            char latin = PinyinNames.latinLetter(cp);
            q[n++] = latin != 0 ? latin : Character.toLowerCase(cp);
        }
        return Arrays.copyOf(q, n);
    }

    /**
     * Matches q[i..] from unit u on: the unit after the last one consumed
     * when the query is used up, or -1. {@code midWord}: u lies in the Latin
     * word the match began inside of, which it may not leave early (Tony
     * Smith matches ts and tosm, not ys). Backtracking over the readings'
     * prefixes and the words left early, each state tried once. The depth is
     * below q.length: each unit consumes a query character at least.
     */
    private int consume(int u, boolean midWord, int[] q, int i, long[] failed, int shift) {
        if (i == q.length) return u;
        if (u == codes.length) return -1;
        int word = (((u << 1) | (midWord ? 1 : 0)) << shift) + (i >>> 6);
        long bit = 1L << i;
        if ((failed[word] & bit) != 0) return -1;
        char[][] rs = readings[u];
        if (q[i] == codes[u] || (rs == null && letterMatches(q[i], codes[u]))) {
            boolean inWord = latin(u) && next[u] > u + 1;  // u + 1 is a letter of the same word
            int end = consume(u + 1, midWord && inWord, q, i + 1, failed, shift);
            if (end >= 0) return end;
            // A Latin word's initial or prefix: on with the next word.
            if (inWord && !midWord) {
                end = consume(next[u], false, q, i + 1, failed, shift);
                if (end >= 0) return end;
            }
        } else if (next[u] > 0 && q[i] == next[u] && codes[u] >= 0xAC00) {
            int end = consume(u + 1, false, q, i + 1, failed, shift);  // a Hangul syllable's initial consonant
            if (end >= 0) return end;
        }
        if (rs != null) {
            for (char[] r : rs) {
                for (int k = 0; k < r.length && i + k < q.length && letterMatches(q[i + k], r[k]); k++) {
                    int end = consume(u + 1, false, q, i + k + 1, failed, shift);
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
