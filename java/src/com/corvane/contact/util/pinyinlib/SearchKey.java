package com.corvane.contact.util.pinyinlib;

import com.corvane.contact.util.internal.Invisible;
import com.corvane.contact.util.internal.Registration;
import com.corvane.contact.util.internal.WordTable;
import com.corvane.contact.util.phonenuminfo.Location;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import com.corvane.contact.util.pinyinlib.NameReadings.Surname;
import com.corvane.contact.util.pinyinlib.NameReadings.Syllable;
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
 * <p>Immutable and safe on any thread; {@link #match} and {@link #score} need no native call.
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
    /** Per Chinese character: the index in its readings of the one the kit shows (see {@link #score}). */
    private final int[] shown;
    /** What a match of the name may start with (see {@link #firstBit}): most keys are ruled out at once. */
    private final long firsts;
    private final long letters;
    /** Per unit: what a match starting there may start with. */
    private final long[] unitFirsts;
    /** See {@link #digitPairs(boolean)}: at the match's start, and anywhere. */
    private final long[] digitPairs;
    private final long[] digitSteps;
    /** The digits of the contact's numbers, for digit queries. */
    private final Numbers numbers;

    SearchKey(String name, Registration data) {
        this(name, data, NO_NUMBERS);
    }

    SearchKey(String name, Registration data, Numbers numbers) {
        WordTable words = data.words();
        this.name = name;
        this.numbers = numbers;
        Text text = new Text(name, MAX_NAME, data);
        int n = text.length();
        int[] s = new int[n];
        int[] e = new int[n];
        int[] c = new int[n];
        int[] x = new int[n];
        char[][][] r = new char[n][][];
        int[] sh = new int[n];
        Syllable[] display = PinyinNames.syllables(text, data);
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
                    sh[units] = shownAt(letters, display[k] != null ? display[k] : NameReadings.syllable(dictionary[0]));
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
        shown = Arrays.copyOf(sh, units);
        firsts = bits(true);
        unitFirsts = new long[units];
        for (int u = 0; u < units; u++) unitFirsts[u] = unitBits(u, true);
        letters = bits(false);
        digitPairs = digitPairs(true);
        digitSteps = digitPairs(false);
    }

    /** Where the reading the kit shows stands among a unit's readings; -1 if it has none there. */
    private static int shownAt(List<char[]> letters, Syllable display) {
        for (int i = 0; i < letters.size(); i++) {
            if (Arrays.equals(letters.get(i), display.letters)) return i;
        }
        return -1;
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

    // ---- ranking

    /** Tiers within a group, from worst to best (see {@link #score}). */
    private static final int INSIDE = 0;
    private static final int LATER_START = 1;
    private static final int START_INITIALS = 2;
    private static final int START_SYLLABLES = 3;
    private static final int WHOLE = 4;
    private static final int TIERS = 5;
    /** The best score there is: the whole name in readings the kit shows. */
    private static final int BEST = 1 + TIERS + WHOLE;

    /*
     * What a way of matching the rest of the query from a state achieves, as
     * one of six outcomes: whether it used only the readings the kit shows
     * (3 when it did, 0 when not), plus how far it consumed what it passed
     * (0 a prefix somewhere, 1 every syllable and word whole but perhaps the
     * last, 2 all of them whole up to the name's end). A state's outcomes are
     * a set, a bit per outcome, since no single one is best for every start.
     */
    private static final int SHOWN = 3;
    private static final int SOME = 0;
    private static final int FULL = 1;
    private static final int ALL = 2;
    private static final int COMPUTED = 1 << 6;
    /** The outcomes after one more step: [not shown | 2 if not whole][outcomes of what follows]. */
    private static final byte[][] AFTER = new byte[4][64];

    static {
        for (int kind = 0; kind < 4; kind++) {
            for (int set = 0; set < 64; set++) {
                int out = 0;
                for (int o = 0; o < 6; o++) {
                    if ((set & (1 << o)) == 0) continue;
                    int group = o / 3;
                    int level = o % 3;
                    if ((kind & 1) != 0) group = 0;
                    if ((kind & 2) != 0) level = SOME;
                    out |= 1 << (group * 3 + level);
                }
                AFTER[kind][set] = (byte) out;
            }
        }
    }

    /**
     * How well the query matches, for ordering the contacts that match: 0
     * when it matches neither the name as {@link #match} does nor a number
     * the key was made with, else a higher number for a better match. Only
     * the order counts; the figures may change. Best first, by tier:
     *
     * <ol>
     *   <li>the whole name, or the whole of its reading (张三 by zhangsan or
     *       张三; a number by all its digits);
     *   <li>from the name's start, whole syllables and words but perhaps the
     *       last (zhangs, tonys; a number's digits from its start);
     *   <li>from the name's start by initials or prefixes (zs, zhs);
     *   <li>from the start of a later syllable or word (san, smith; a group
     *       of a number as written, 6552 in 010-6552-9988);
     *   <li>anywhere else: inside a Latin word or a number (ony; 0013 in
     *       13800138000).
     * </ol>
     *
     * Every match in the readings the kit shows (a word's, a surname's, the
     * first of the dictionary's) ranks above every match that needs another
     * reading of a character, whatever their tiers: xiamen ranks 厦门王总
     * (xià mén) above 小明 (míng, here mèng), y 杨洋 above 王五 (王, here yù). A
     * Chinese character, a Latin letter or a Hangul syllable that the query
     * holds as it stands counts as shown. A query of digits (a "+" before
     * them aside) is also matched, as digits, against the numbers: see
     * {@link PinyinNames#searchKey(String, String...)}; the better of that
     * and the name's match counts. The bounds of {@link #match} hold.
     *
     * @param query what was typed
     * @return 0 for no match, else above 0, higher for a better match
     */
    public int score(String query) {
        if (query == null) return 0;
        Folded f = folded(query);
        int[] q = f.q;
        int m = q.length;
        if (m == 0 || m > MAX_QUERY) return 0;
        int best = f.digits == null ? 0 : numbers.score(f.digits);
        if (best == BEST || codes.length == 0 || (firsts & firstBit(q[0])) == 0) return best;
        // Each character of the query is a letter of a reading or a unit itself.
        for (int c : q) {
            if ((letters & firstBit(c)) == 0) return best;
        }
        for (int i = 0; i + 1 < m && q[i] >= '0' && q[i] <= '9' && q[i + 1] >= '0' && q[i + 1] <= '9'; i++) {
            if (!has(i == 0 ? digitPairs : digitSteps, (q[i] - '0') * 10 + (q[i + 1] - '0'))) return best;
        }
        byte[] memo = new byte[(codes.length << 1) * m];
        long first = firstBit(q[0]);
        for (int start = 0; start < codes.length; start++) {
            if ((unitFirsts[start] & first) == 0) continue;
            boolean midWord = latin(start) && start > 0 && latin(start - 1) && next[start - 1] == next[start];
            int outcomes = reach(start, midWord, q, 0, memo);
            for (int o = 5; o >= 0 && outcomes != 0; o--) {
                if ((outcomes & (1 << o)) == 0) continue;
                int level = o % 3;
                int tier = start > 0 ? (midWord ? INSIDE : LATER_START)
                        : level == ALL ? WHOLE : level == FULL ? START_SYLLABLES : START_INITIALS;
                best = Math.max(best, 1 + (o >= SHOWN ? TIERS : 0) + tier);
            }
            // Past the start, nothing does better than a later start in shown readings.
            if (best >= 1 + TIERS + LATER_START) break;
        }
        return best;
    }

    /** The last query folded: one query is scored against every key in turn. */
    private static volatile Folded lastQuery;

    private static final class Folded {
        final String query;
        final int[] q;
        /** The query's digits when it holds nothing else (a "+" before them aside), else null. */
        final String digits;

        Folded(String query, int[] q) {
            this.query = query;
            this.q = q;
            int from = q.length > 0 && (q[0] == '+' || q[0] == '\uFF0B') ? 1 : 0;
            StringBuilder d = new StringBuilder(q.length);
            for (int i = from; i < q.length && d != null; i++) {
                if (q[i] >= '0' && q[i] <= '9') d.append((char) q[i]);
                else d = null;
            }
            digits = d == null || d.length() == 0 ? null : d.toString();
        }
    }

    private static Folded folded(String query) {
        Folded last = lastQuery;
        if (last != null && last.query.equals(query)) return last;
        last = new Folded(query, fold(query));
        lastQuery = last;
        return last;
    }

    /**
     * The bit of {@link #firsts} and {@link #letters} for a query's
     * character: a letter's own (a to z), a digit's (26 to 35), one of the
     * other 28 for any other character (a Chinese character, a Hangul letter).
     */
    private static long firstBit(int c) {
        if (c >= 'a' && c <= 'z') return 1L << (c - 'a');
        if (c >= '0' && c <= '9') return 1L << (26 + c - '0');
        return 1L << (36 + c % 28);
    }

    /**
     * The bits of the characters a match of the name can consume: first (what
     * {@link #reach} consumes first), or at all.
     */
    private long bits(boolean first) {
        long bits = 0;
        for (int u = 0; u < codes.length; u++) bits |= unitBits(u, first);
        return bits;
    }

    /** The bits of the characters a match can consume at unit u: first, or at all. */
    private long unitBits(int u, boolean first) {
        long bits = letterBits(codes[u]);
        if (next[u] > 0 && codes[u] >= 0xAC00) bits |= firstBit(next[u]);  // a Hangul syllable's initial
        if (readings[u] != null) {
            for (char[] r : readings[u]) {
                for (int k = 0; k < (first ? 1 : r.length); k++) bits |= letterBits(r[k]);
            }
        }
        // A digit 2 to 9 stands for the letters of its key.
        for (int c = 'a'; c <= 'z'; c++) {
            if ((bits & firstBit(c)) != 0) bits |= firstBit(KEYPAD[c]);
        }
        return bits;
    }

    /**
     * The pairs of digits two query characters in a row may be, as bits
     * 10 * first + second, each a digit or a letter's phone key: two letters
     * in a row of a reading, or the last one consumed of a unit and the first
     * of the unit or word after it. {@code first}: at the match's start only,
     * where the unit's first letter is the last consumed or the reading's
     * first two follow. Keypad queries meet letters of most names, but few
     * of these pairs.
     */
    private long[] digitPairs(boolean first) {
        long[] pairs = new long[2];
        for (int u = 0; u < codes.length; u++) {
            int last = readings[u] == null ? digits(codes[u]) : 0;
            if (readings[u] != null) {
                for (char[] r : readings[u]) {
                    for (int k = 0; k < (first ? 1 : r.length); k++) {
                        if (k + 1 < r.length) addPairs(pairs, digits(r[k]), digits(r[k + 1]));
                        last |= digits(r[k]);
                    }
                }
            }
            if (u + 1 < codes.length) addPairs(pairs, last, firstDigits(u + 1));
            if (latin(u) && next[u] > u + 1 && next[u] < codes.length) addPairs(pairs, last, firstDigits(next[u]));
        }
        return pairs;
    }

    private static boolean has(long[] pairs, int pair) {
        return ((pairs[pair >>> 6] >>> (pair & 63)) & 1) != 0;
    }

    /** The digits (bits 0 to 9) a query character that a unit's match starts with may be. */
    private int firstDigits(int u) {
        int bits = readings[u] == null ? digits(codes[u]) : 0;
        if (readings[u] != null) {
            for (char[] r : readings[u]) bits |= digits(r[0]);
        }
        return bits;
    }

    /** The digits (bits 0 to 9) that match a unit's code or a reading's letter: itself, or its phone key. */
    private static int digits(int c) {
        if (c >= '0' && c <= '9') return 1 << (c - '0');
        if (c == 'ü') return 1 << 8;
        return c >= 'a' && c <= 'z' ? 1 << (KEYPAD[c] - '0') : 0;
    }

    private static void addPairs(long[] pairs, int first, int second) {
        for (int a = 0; a < 10; a++) {
            if ((first & (1 << a)) == 0) continue;
            for (int b = 0; b < 10; b++) {
                if ((second & (1 << b)) == 0) continue;
                int pair = a * 10 + b;
                pairs[pair >>> 6] |= 1L << (pair & 63);
            }
        }
    }

    private static long letterBits(int c) {
        return c == 'ü' ? firstBit('u') | firstBit('v') | firstBit('8') : firstBit(c);
    }

    /**
     * The outcomes of matching q[i..] from unit u on, i below q.length: the
     * moves of {@link #consume}, each state once.
     */
    private int reach(int u, boolean midWord, int[] q, int i, byte[] memo) {
        if (u == codes.length) return 0;
        int at = (((u << 1) | (midWord ? 1 : 0)) * q.length) + i;
        if (memo[at] != 0) return memo[at] & (COMPUTED - 1);
        int outcomes = 0;
        char[][] rs = readings[u];
        if (q[i] == codes[u] || (rs == null && letterMatches(q[i], codes[u]))) {
            boolean inWord = latin(u) && next[u] > u + 1;
            outcomes |= step(u + 1, midWord && inWord, q, i + 1, true, true, memo);
            if (inWord && !midWord) outcomes |= step(next[u], false, q, i + 1, true, false, memo);
        } else if (next[u] > 0 && q[i] == next[u] && codes[u] >= 0xAC00) {
            outcomes |= step(u + 1, false, q, i + 1, true, false, memo);
        }
        if (rs != null) {
            for (int a = 0; a < rs.length; a++) {
                char[] r = rs[a];
                for (int k = 0; k < r.length && i + k < q.length && letterMatches(q[i + k], r[k]); k++) {
                    outcomes |= step(u + 1, false, q, i + k + 1, a == shown[u], k + 1 == r.length, memo);
                }
            }
        }
        memo[at] = (byte) (outcomes | COMPUTED);
        return outcomes;
    }

    /** The outcomes of a move that consumed a unit (whole or not, in a shown reading or not) up to q[i]. */
    private int step(int u, boolean midWord, int[] q, int i, boolean shownReading, boolean whole, byte[] memo) {
        if (i == q.length) {
            return 1 << ((shownReading ? SHOWN : 0) + (whole && u == codes.length ? ALL : FULL));
        }
        int rest = reach(u, midWord, q, i, memo);
        return rest == 0 ? 0 : AFTER[(shownReading ? 0 : 1) | (whole ? 0 : 2)][rest];
    }

    /**
     * The digits of a contact's numbers as a dialler matches them: each as
     * written and as {@link com.corvane.contact.util.phonenuminfo.NumberLocator}
     * reads it, and where the groups it was written in start.
     */
    static final class Numbers {
        /** Digit strings, ASCII. */
        final String[] forms;
        /** Per form: a bit for each digit (below 64) that starts a group as written, besides the first. */
        final long[] groups;

        Numbers(String[] forms, long[] groups) {
            this.forms = forms;
            this.groups = groups;
        }

        /**
         * The numbers' digits: as written (up to an extension or a pause) and
         * the normalised number NumberLocator reads (no country code 86, no
         * trunk 0 before a mobile number, no IP-dial prefix). Takes a hold of
         * its own for each number; their reading does not depend on the data.
         */
        static Numbers read(String[] numbers) {
            List<String> forms = new ArrayList<>();
            List<Long> groups = new ArrayList<>();
            for (String number : numbers) {
                if (number == null) continue;
                Location l = NumberLocator.locate(number);
                if (l.number().isEmpty()) continue;
                StringBuilder written = new StringBuilder(l.number().length() + 4);
                long starts = 0;
                boolean apart = false;
                for (int i = 0; i < number.length(); i++) {
                    char c = number.charAt(i);
                    int digit = c >= '0' && c <= '9' ? c - '0' : c >= '\uFF10' && c <= '\uFF19' ? c - '\uFF10' : -1;
                    if (digit >= 0) {
                        if (apart && written.length() > 0 && written.length() < 64) starts |= 1L << written.length();
                        written.append((char) ('0' + digit));
                        apart = false;
                    } else if (written.length() > 0 && (c == ',' || c == ';' || Character.isLetter(c))) {
                        break;  // an extension or what is dialled after a pause
                    } else {
                        apart = true;
                    }
                }
                String normal = l.number().startsWith("+") ? l.number().substring(1) : l.number();
                add(forms, groups, written.toString(), starts);
                add(forms, groups, normal, 0);
            }
            long[] g = new long[groups.size()];
            for (int i = 0; i < g.length; i++) g[i] = groups.get(i);
            return new Numbers(forms.toArray(new String[0]), g);
        }

        private static void add(List<String> forms, List<Long> groups, String form, long starts) {
            if (form.isEmpty()) return;
            int at = forms.indexOf(form);
            if (at >= 0) {
                groups.set(at, groups.get(at) | starts);
            } else {
                forms.add(form);
                groups.add(starts);
            }
        }

        /** The score of a query of digits against the forms by the tiers of {@link #score}, 0 if none. */
        int score(String digits) {
            int tier = -1;
            for (int f = 0; f < forms.length && tier < WHOLE; f++) {
                String form = forms[f];
                int at = form.indexOf(digits);
                if (at == 0) {
                    tier = Math.max(tier, digits.length() == form.length() ? WHOLE : START_SYLLABLES);
                    continue;
                }
                for (; at > 0 && tier < LATER_START; at = form.indexOf(digits, at + 1)) {
                    tier = Math.max(tier, at < 64 && (groups[f] & (1L << at)) != 0 ? LATER_START : INSIDE);
                }
            }
            return tier < 0 ? 0 : 1 + TIERS + tier;
        }
    }

    private static final Numbers NO_NUMBERS = new Numbers(new String[0], new long[0]);

    private static boolean letterMatches(int q, int letter) {
        if (q == letter) return true;
        if (letter == 'ü') return q == 'u' || q == 'v' || q == '8';
        return q >= '2' && q <= '9' && letter < 128 && KEYPAD[letter] == q;
    }
}
