package com.corvane.contact.util.pinyinlib;

import com.corvane.contact.util.internal.Invisible;
import com.corvane.contact.util.internal.Readings;
import com.corvane.contact.util.internal.Registration;
import com.corvane.contact.util.internal.Simplified;
import com.corvane.contact.util.internal.Surnames;
import com.corvane.contact.util.internal.WordTable;
import java.text.Normalizer;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/** The readings PinyinNames and SearchKey work with: the dictionary's, the bundle's surname and word tables', and forms of a syllable. */
final class NameReadings {
    private NameReadings() {}

    /** One tone-marked syllable in the forms the kit writes and matches. */
    static final class Syllable {
        /** As the dictionary or the surname table writes it (NFC). */
        final String marked;
        /** Without tone, lower case, ü as v: "lv". */
        final String plain;
        /** Without tone, lower case, ü kept: what a query matches letter by letter. */
        final char[] letters;
        /** 1 to 4, 0 for the neutral tone. */
        final int tone;
        /**
         * What a sort key holds of the syllable: the letters, ü as u; the end
         * of the letters (U+0001: below every letter, so that a syllable
         * precedes the longer ones it starts); whether u was ü; the tone,
         * neutral after the fourth.
         */
        final String sortPart;

        private Syllable(String marked) {
            this.marked = Normalizer.normalize(marked, Normalizer.Form.NFC);
            String nfd = Normalizer.normalize(marked, Normalizer.Form.NFD);
            StringBuilder plain = new StringBuilder(nfd.length());
            StringBuilder letters = new StringBuilder(nfd.length());
            int tone = 0;
            for (int i = 0; i < nfd.length(); i++) {
                char c = nfd.charAt(i);
                switch (c) {
                    case '\u0304': tone = 1; continue;
                    case '\u0301': tone = 2; continue;
                    case '\u030C': tone = 3; continue;
                    case '\u0300': tone = 4; continue;
                    case '\u0308':  // diaeresis: u becomes ü
                        if (letters.length() > 0 && letters.charAt(letters.length() - 1) == 'u') {
                            letters.setCharAt(letters.length() - 1, 'ü');
                            plain.setCharAt(plain.length() - 1, 'v');
                        }
                        continue;
                    default:
                        if (Character.getType(c) == Character.NON_SPACING_MARK) continue;  // ê's circumflex
                        char lower = Character.toLowerCase(c);
                        plain.append(lower);
                        letters.append(lower);
                }
            }
            this.plain = plain.toString();
            this.letters = letters.toString().toCharArray();
            this.tone = tone;
            StringBuilder part = new StringBuilder(this.letters.length + 3);
            for (char c : this.letters) part.append(c == 'ü' ? 'u' : c);
            this.sortPart = part.append('\u0001').append(this.plain.indexOf('v') >= 0 ? '1' : '0')
                    .append(tone == 0 ? '5' : (char) ('0' + tone)).toString();
        }
    }

    private static final Map<String, Syllable> SYLLABLES = new ConcurrentHashMap<>();

    static Syllable syllable(String marked) {
        Syllable s = SYLLABLES.get(marked);
        if (s == null) {
            s = new Syllable(marked);
            if (SYLLABLES.size() < 20000) SYLLABLES.put(marked, s);  // the pinyin syllables, and then some
        }
        return s;
    }

    /**
     * Could the dictionary hold this code point: the blocks of Han characters
     * only, so that no other text costs a native call. Ranges rather than
     * Character.UnicodeScript, which older Android releases lack.
     */
    static boolean maybeChinese(int cp) {
        return (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF)
                || (cp >= 0x20000 && cp <= 0x3FFFF) || cp == 0x3007;
    }

    /**
     * The readings of a character, most common first, or null when it has
     * none: the natives' dictionary's, or above U+FFFF (which it cannot hold)
     * the bundle's readings table's (none without one).
     */
    static String[] dictionary(int cp, Registration data) {
        if (!maybeChinese(cp)) return null;
        if (cp > 0xFFFF) {
            Readings table = data.readings();
            return table == null ? null : table.readings(cp);
        }
        return cached(cp, data).strings;
    }

    /** The first of {@link #dictionary}'s readings as a syllable, or null when it has none. */
    static Syllable first(int cp, Registration data) {
        if (!maybeChinese(cp)) return null;
        if (cp <= 0xFFFF) return cached(cp, data).first;
        String[] r = dictionary(cp, data);
        return r == null ? null : syllable(r[0]);
    }

    /** A character's readings as the dictionary gave them once in this registration. */
    private static final class Entry {
        /** Null when the dictionary has none. */
        final String[] strings;
        final Syllable first;

        Entry(String[] strings) {
            this.strings = strings;
            this.first = strings == null ? null : syllable(strings[0]);
        }
    }

    /**
     * The dictionary's answers of one registration, by BMP code point: every
     * name call reads the same few thousand characters again and again, and
     * each native call costs more than the rest of the work on the character.
     * A new registration (its generation) starts a new cache; while two are
     * in use at once (a hold on the old one during a swap) they take turns.
     * Entries are immutable, so a racy read sees a whole one or none.
     */
    private static final class Cache {
        final long generation;
        final Entry[] entries = new Entry[0x10000];

        Cache(long generation) {
            this.generation = generation;
        }
    }

    private static volatile Cache cache;

    private static Entry cached(int cp, Registration data) {
        Cache c = cache;
        if (c == null || c.generation != data.generation()) {
            c = new Cache(data.generation());
            cache = c;
        }
        Entry e = c.entries[cp];
        if (e == null) {
            e = new Entry(fromNatives(cp));
            c.entries[cp] = e;
        }
        return e;
    }

    private static String[] fromNatives(int cp) {
        String[] r = Glyphtone.GetPinyinStr(cp);
        if (r == null || r.length == 0) return null;
        if (r.length == 1 && (r[0] == null || r[0].isEmpty() || Glyphtone.NOT_FOUND.equals(r[0])
                || Glyphtone.NOT_INITIALISED.equals(r[0]))) {
            return null;
        }
        List<String> kept = new ArrayList<>(r.length);
        for (String s : r) {
            if (s != null && !s.isEmpty()) kept.add(s);
        }
        return kept.isEmpty() ? null : kept.toArray(new String[0]);
    }

    /** A surname of the table: its characters and its readings, the first for display, each a syllable per character. */
    static final class Surname {
        final String text;
        final Syllable[][] readings;

        Surname(String text, Syllable[][] readings) {
            this.text = text;
            this.readings = readings;
        }
    }

    /**
     * The form a code point is looked up, keyed and matched in: a CJK
     * compatibility ideograph as its canonical ideograph (NFC: U+F90A is 金),
     * a full-width Latin letter or digit as its ASCII form (Ａ is A, ０ is 0);
     * any other code point as it is.
     */
    static int fold(int cp) {
        if (cp >= 0xFF10 && cp <= 0xFF19) return cp - 0xFF10 + '0';
        if (cp >= 0xFF21 && cp <= 0xFF3A) return cp - 0xFF21 + 'A';
        if (cp >= 0xFF41 && cp <= 0xFF5A) return cp - 0xFF41 + 'a';
        if ((cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x2F800 && cp <= 0x2FA1F)) {
            String nfc = Normalizer.normalize(new String(Character.toChars(cp)), Normalizer.Form.NFC);
            // Every such ideograph has a one-character decomposition; the few unassigned codes stay as they are.
            if (nfc.codePointCount(0, nfc.length()) == 1) return nfc.codePointAt(0);
        }
        return cp;
    }

    /**
     * A text as its folded code points, each with the char indexes where it
     * starts and ends in the text. Invisible characters ({@link Invisible#inName})
     * are left out, so that they neither file, key nor split a name. Beside
     * them the same code points as the surname and word tables are looked up
     * in: a traditional form as its simplified one (單 as 单), where the
     * bundle's simplified table has it; everything else keeps the characters
     * written.
     */
    static final class Text {
        final String source;
        /** The folded code points (see {@link #fold}). */
        final int[] cps;
        /** Where each code point starts in {@link #source}. */
        final int[] at;
        /** The code points as the surname and word tables are looked up in: {@link #cps}, simplified. */
        final int[] lookup;

        /** The first {@code limit} visible code points of {@code source}, folded; nothing simplified. */
        Text(String source, int limit) {
            this(source, limit, null);
        }

        /** The first {@code limit} visible code points of {@code source}, folded, as {@code data} simplifies them. */
        Text(String source, int limit, Registration data) {
            this.source = source;
            int cap = Math.min(limit, source.length());
            int[] c = new int[cap];
            int[] a = new int[cap];
            int n = 0;
            for (int i = 0; i < source.length() && n < cap; ) {
                int cp = source.codePointAt(i);
                // No format character or control lies in U+3400..U+FDFF, where a Chinese name's characters are.
                if ((cp >= 0x3400 && cp <= 0xFDFF) || !Invisible.inName(cp)) {
                    a[n] = i;
                    c[n++] = fold(cp);
                }
                i += Character.charCount(cp);
            }
            cps = n == cap ? c : Arrays.copyOf(c, n);
            at = n == cap ? a : Arrays.copyOf(a, n);
            Simplified simplified = data == null ? null : data.simplified();
            int[] l = cps;
            for (int k = 0; simplified != null && k < n; k++) {
                int s = simplified.fold(cps[k]);
                if (s == cps[k]) continue;
                if (l == cps) l = cps.clone();
                l[k] = s;
            }
            lookup = l;
        }

        /** Where code point {@code k} ends in the text: a supplementary one takes two chars. */
        int end(int k) {
            return at[k] + Character.charCount(source.codePointAt(at[k]));
        }

        int length() {
            return cps.length;
        }

        /** The code points [from, to) as the surname table is looked up in, as a string. */
        String lookupString(int from, int to) {
            StringBuilder b = new StringBuilder(2 * (to - from));
            for (int k = from; k < to; k++) b.appendCodePoint(lookup[k]);
            return b.toString();
        }

        /** The index of the first code point at or after {@code k} that is not white space. */
        int skipSpace(int k) {
            while (k < cps.length && isSpace(cps[k])) k++;
            return k;
        }
    }

    /** The word of the word table at code point {@code k} as {@link WordTable#wordAt} finds it, or null (null table too). */
    static Syllable[] wordAt(WordTable words, Text text, int k) {
        if (words == null || k >= text.length()) return null;
        WordIndex index = wordIndex;
        if (index == null || index.table != words) {
            index = new WordIndex(words);
            wordIndex = index;
        }
        // Most characters start no word, and most that do are not followed by a word's second character.
        if (k + 1 >= text.length() || Arrays.binarySearch(index.pairs, pair(text.lookup[k], text.lookup[k + 1])) < 0) {
            return null;
        }
        String[] word = words.wordAt(text.lookup, k);
        if (word == null) return null;
        Syllable[] s = index.found.get(word);  // the table's own array: one key per word
        if (s != null) return s;
        s = new Syllable[word.length];
        for (int i = 0; i < word.length; i++) s[i] = syllable(word[i]);
        index.found.put(word, s);
        return s;
    }

    /**
     * What a word table's lookups need again at every character: the first
     * two characters of each word, and the words met so far as syllables
     * (by the table's arrays, which stand for their words). For one table at
     * a time, the one of the registration in use. Callers do not change the
     * arrays they get.
     */
    private static final class WordIndex {
        final WordTable table;
        /** {@link #pair} of each word's first two code points, ascending. */
        final long[] pairs;
        final Map<String[], Syllable[]> found = new ConcurrentHashMap<>();

        WordIndex(WordTable table) {
            this.table = table;
            long[] p = new long[table.size()];
            int n = 0;
            for (String w : table.words()) p[n++] = pair(w.codePointAt(0), w.codePointAt(w.offsetByCodePoints(0, 1)));
            Arrays.sort(p, 0, n);
            pairs = Arrays.copyOf(p, n);
        }
    }

    private static long pair(int first, int second) {
        return ((long) first << 21) | second;
    }

    private static volatile WordIndex wordIndex;

    /**
     * The longest surname of the table that the text starts with at code
     * point {@code k}, or null (also when the bundle has no surname table).
     */
    static Surname surnameAt(Surnames table, Text text, int k) {
        if (table == null || k >= text.length()) return null;
        SurnameIndex index = surnameIndex;
        if (index == null || index.table != table) {
            index = new SurnameIndex(table);
            surnameIndex = index;
        }
        int first = text.lookup[k];
        if (first <= 0xFFFF && !index.starts[first]) return null;  // most names: no surname of the table
        for (int length = Math.min(table.longest(), text.length() - k); length > 0; length--) {
            String chars = text.lookupString(k, k + length);
            Surname found = index.found.get(chars);
            if (found != null) return found;
            String[][] readings = table.readings(chars);
            if (readings == null) continue;
            Syllable[][] syllables = new Syllable[readings.length][];
            for (int a = 0; a < readings.length; a++) {
                syllables[a] = new Syllable[readings[a].length];
                for (int i = 0; i < readings[a].length; i++) syllables[a][i] = syllable(readings[a][i]);
            }
            found = new Surname(chars, syllables);
            index.found.put(chars, found);
            return found;
        }
        return null;
    }

    /**
     * What a surname table's lookups need again on every name: which
     * characters start a surname of it, and the surnames met so far as
     * syllables. For one table at a time, the one of the registration in use.
     */
    private static final class SurnameIndex {
        final Surnames table;
        final boolean[] starts = new boolean[0x10000];
        final Map<String, Surname> found = new ConcurrentHashMap<>();

        SurnameIndex(Surnames table) {
            this.table = table;
            for (String s : table.surnames()) {
                int cp = s.codePointAt(0);
                if (cp <= 0xFFFF) starts[cp] = true;
            }
        }
    }

    private static volatile SurnameIndex surnameIndex;

    static boolean isSpace(int c) {
        return Character.isWhitespace(c) || Character.isSpaceChar(c);
    }
}
