package com.corvane.contact.util.pinyinlib;

import com.corvane.contact.util.internal.Hold;
import com.corvane.contact.util.internal.Registry;
import com.corvane.contact.util.internal.Registration;
import com.corvane.contact.util.internal.WordTable;
import com.corvane.contact.util.pinyinlib.NameReadings.Surname;
import com.corvane.contact.util.pinyinlib.NameReadings.Syllable;
import com.corvane.contact.util.pinyinlib.NameReadings.Text;
import java.text.Normalizer;

/**
 * Names as a contacts app shows, sorts, indexes and searches them, over the
 * dictionary of {@link Glyphtone} and the bundle's surname and word tables
 * (registered first, with {@code ContactData.register}).
 *
 * <p>A Chinese character takes its first reading, except that a name
 * starting with a surname of the table, compound (万俟) before single (曾),
 * takes the surname's reading there, for every character the dictionary
 * holds, unless a word of the word table starts there that is plainly no
 * name (three characters or more, 哈尔滨; or two with more text after them,
 * 宁波王总: níng bō; 宁波 alone is a name, nìng bō); and after it, each word
 * of the word table that the name holds, the longest first, takes the word's
 * reading (厦门王总: xià mén, 中国银行: yín háng). A bundle without a word
 * table reads each character alone; one without a surname table (an older
 * tool's) reads names without surname rules, 曾 as céng. A character
 * above U+FFFF (CJK Extension B and later, where rare characters of names
 * lie: 𬭬 huì, 赵孟𫖯 zhào mèng fǔ) reads by the bundle's readings table; in
 * a bundle without one (an older tool's) it has no reading. A name written
 * in traditional characters takes the surname and word rules of its
 * simplified forms, by the bundle's simplified table (單立文 shàn lì wén,
 * 廈門 xià mén, 中國銀行 yín háng); what is shown and the sort keys keep the
 * characters written, and a bundle without the table (an older tool's)
 * applies the rules to simplified forms only. A character
 * the dictionary does not hold is text like any other. Compatibility
 * ideographs and full-width letters and digits count as their usual forms
 * (U+F90A as 金, Ａ as A). Invisible characters are read as if not there, in
 * every call and in search: the format characters that {@code NumberLocator}
 * reads past (direction marks, zero-width spaces, the soft hyphen, U+FEFF),
 * and C0 and C1 controls other than white space (U+0001 张三 is 张三).
 * Safe on any thread; each call answers wholly from one registration of
 * {@link com.corvane.contact.util.ContactData}, and every call throws {@code IllegalStateException}
 * while no data is registered.
 */
public final class PinyinNames {
    /** How {@link #toPinyin} writes a syllable. */
    public enum Style {
        /** As the dictionary writes it: zhōng, lǜ. */
        TONE_MARK,
        /** Tone as a digit after the letters, none for the neutral tone, ü as v: zhong1, lv4, ma. */
        TONE_NUMBER,
        /** Without tone, ü as v: zhong, lv. */
        PLAIN,
        /** The first letter of each syllable: z, l. */
        FIRST_LETTER
    }

    /** The group key of names that start with neither a letter, a Chinese character nor a Hangul syllable. */
    private static final char OTHER_GROUP = '\uFFFF';

    private PinyinNames() {}

    /**
     * The syllables of a text: one per code point, null where it is no
     * Chinese character. A surname of the table at the start reads as the
     * surname (unless a word that is no name starts there); then each word of the word table (the longest first) reads as
     * the word; any other character takes its first reading.
     */
    static Syllable[] syllables(Text text, Registration data) {
        WordTable words = data.words();
        Syllable[] out = new Syllable[text.length()];
        int k = text.skipSpace(0);
        Surname surname = leadingSurname(text, k, data);
        if (surname != null) {
            Syllable[] first = surname.readings[0];
            for (int j = 0; j < first.length && k < text.length(); j++, k++) {
                if (NameReadings.dictionary(text.cps[k], data) == null) break;
                out[k] = first[j];
            }
        }
        while (k < text.length()) {
            Syllable[] word = NameReadings.wordAt(words, text, k);
            if (word != null) {
                System.arraycopy(word, 0, out, k, word.length);
                k += word.length;
                continue;
            }
            out[k] = NameReadings.first(text.cps[k], data);
            k++;
        }
        return out;
    }

    /**
     * The surname a name starting at {@code k} reads first, or null where a
     * word of the table stands there that is plainly no name: a word longer
     * than the surname that has three characters or more (哈尔滨), or has a
     * name's worth of text after it (宁波王总). A word as short as a name
     * (宁波) stays a name, read by its surname.
     */
    static Surname leadingSurname(Text text, int k, Registration data) {
        WordTable words = data.words();
        Surname surname = NameReadings.surnameAt(data.surnames(), text, k);
        if (surname == null || words == null) return surname;
        Syllable[] word = NameReadings.wordAt(words, text, k);
        if (word == null || word.length <= surname.readings[0].length) return surname;
        boolean label = word.length >= 3 || text.length() - k - word.length >= 2;
        return label ? null : surname;
    }

    /**
     * The text with each Chinese character written as its reading in the given
     * style and any other run of characters as it stands (compatibility
     * ideographs and full-width letters and digits folded: U+F90A as 金, Ａ as
     * A); {@code separator} goes between neighbouring syllables and runs, but
     * not beside white space, which separates already. Null text gives "", a
     * null style is {@link Style#TONE_MARK}, a null separator is "".
     *
     * @param text any text
     * @param style how to write a syllable
     * @param separator what goes between neighbouring syllables and runs
     * @return the text in pinyin
     * @throws IllegalStateException when no data is registered (see
     *     {@link com.corvane.contact.util.ContactData})
     */
    public static String toPinyin(String text, Style style, String separator) {
        try (Hold data = Registry.hold(false)) {
            return toPinyin(text, style, separator, data);
        }
    }

    private static String toPinyin(String text, Style style, String separator, Hold data) {
        if (text == null || text.isEmpty()) return "";
        if (style == null) style = Style.TONE_MARK;
        if (separator == null) separator = "";
        Text folded = new Text(text, Integer.MAX_VALUE, data.data());
        Syllable[] syllables = syllables(folded, data.data());
        int n = folded.length();
        StringBuilder out = new StringBuilder(n * 4);
        boolean previousSpace = true;  // nothing before the first token
        for (int k = 0; k < n; ) {
            Syllable s = syllables[k];
            if (s != null) {
                if (!previousSpace) out.append(separator);
                write(out, s, style);
                previousSpace = false;
                k++;
                continue;
            }
            boolean space = NameReadings.isSpace(folded.cps[k]);
            if (!space && !previousSpace) out.append(separator);
            for (; k < n && syllables[k] == null && NameReadings.isSpace(folded.cps[k]) == space; k++) {
                out.appendCodePoint(folded.cps[k]);
            }
            previousSpace = space;
        }
        return out.toString();
    }

    private static void write(StringBuilder out, Syllable s, Style style) {
        switch (style) {
            case TONE_MARK:
                out.append(s.marked);
                break;
            case TONE_NUMBER:
                out.append(s.plain);
                if (s.tone > 0) out.append((char) ('0' + s.tone));
                break;
            case PLAIN:
                out.append(s.plain);
                break;
            default:
                if (!s.plain.isEmpty()) out.append(s.plain.charAt(0));
                break;
        }
    }

    /**
     * The section of a contact list the name belongs under: "A" to "Z" for a
     * name starting with a Latin letter (accents and full-width forms count as
     * their letter) or a Chinese character (by the surname rule); the initial
     * consonant, a Hangul Compatibility Jamo letter such as "ㄱ", for a name
     * starting with a Hangul syllable; "#" for anything else, null and ""
     * included. Leading white space does not count.
     *
     * @param name a contact's name
     * @return the name's section
     * @throws IllegalStateException when no data is registered (see
     *     {@link com.corvane.contact.util.ContactData})
     */
    public static String indexLetter(String name) {
        try (Hold data = Registry.hold(false)) {
            return indexLetter(name, data);
        }
    }

    private static String indexLetter(String name, Hold data) {
        if (name == null) return "#";
        // One reading serves both calls, which a list makes of every name.
        return letterOf(keyOf(name, data));
    }

    /** The index letter a sort key starts with: the name's group, "#" for the other names. */
    private static String letterOf(String key) {
        char group = key.charAt(0);
        return group == OTHER_GROUP ? "#" : String.valueOf(group);
    }

    /** The last name a thread keyed, with its registration's generation and its key. */
    private static final class LastKey {
        long generation;
        String name;
        String key;
    }

    private static final ThreadLocal<LastKey> LAST_KEY = new ThreadLocal<LastKey>() {
        @Override
        protected LastKey initialValue() {
            return new LastKey();
        }
    };

    /**
     * The sort key of {@code name}, kept for the thread's next call: an app
     * building a list asks for a name's index letter and its sort key one
     * after the other, and the second then costs no second reading.
     */
    private static String keyOf(String name, Hold data) {
        LastKey last = LAST_KEY.get();
        long generation = data.data().generation();
        if (last.generation == generation && name.equals(last.name)) return last.key;
        String key = sortKey(name, data);
        last.generation = generation;
        last.name = name;
        last.key = key;
        return key;
    }

    /** The index letter of a name whose first code point other than white space is {@code k}, of syllable {@code s}. */
    private static char group(Text text, int k, Syllable s) {
        if (k == text.length()) return OTHER_GROUP;
        int cp = text.cps[k];
        char latin = latinLetter(cp);
        if (latin != 0) return Character.toUpperCase(latin);
        if (cp >= 0xAC00 && cp <= 0xD7A3) {
            int jamo = Glyphtone.GetHanyul(cp);
            return jamo > 0 && jamo <= 0xFFFF ? (char) jamo : OTHER_GROUP;
        }
        if (s != null && !s.plain.isEmpty()) {
            char c = s.plain.charAt(0);
            if (c >= 'a' && c <= 'z') return Character.toUpperCase(c);
        }
        return OTHER_GROUP;
    }

    /** The lower-case ASCII letter a Latin letter stands for (é is e, Ｂ is b, Ø is o), else 0. */
    static char latinLetter(int cp) {
        if (cp >= 'A' && cp <= 'Z') return (char) (cp + 32);
        if (cp >= 'a' && cp <= 'z') return (char) cp;
        if (cp >= 0xFF21 && cp <= 0xFF3A) return (char) (cp - 0xFF21 + 'a');
        if (cp >= 0xFF41 && cp <= 0xFF5A) return (char) (cp - 0xFF41 + 'a');
        // Latin-1 Supplement, Latin Extended-A and -B, Latin Extended Additional: letters with marks.
        if (cp < 0xC0 || (cp > 0x24F && (cp < 0x1E00 || cp > 0x1EFF))) return 0;
        String base = Normalizer.normalize(new String(Character.toChars(cp)), Normalizer.Form.NFD);
        char c = Character.toLowerCase(base.charAt(0));
        if (c >= 'a' && c <= 'z') return c;
        // Letters that carry their mark inside (a stroke, a ligature) and so do not decompose.
        int at = UNDECOMPOSED.indexOf(c);
        return at >= 0 && at % 2 == 0 ? UNDECOMPOSED.charAt(at + 1) : 0;
    }

    /** Pairs: a lower-case letter that NFD leaves whole, and the ASCII letter it is filed under. */
    private static final String UNDECOMPOSED = "æaðdøoþtßsđdħhıiĳiŀlłlŋnœoŧtſsƀbƒfǥgȼcɇeɉjɍrɏyƶz";

    /**
     * A key whose {@link String#compareTo} orders contacts as a Chinese
     * contacts app lists them: by index letter, A to Z with Latin and Chinese
     * names side by side (Alice beside 安), then the Hangul initials, then "#";
     * within a letter position by position: a Chinese character by its reading
     * and then by the character itself, so that the names of one surname stand
     * together (all 黎 before all 李); a Latin word by its letters, accents and
     * case aside, before a Chinese character of the same letters. Readings go
     * in dictionary order: by their letters with ü as a marked u (lu, lü, luan,
     * lüe, lun), then by tone, 1 to 4, then the neutral tone. Keys are for
     * comparing only, not for showing.
     *
     * @param name a contact's name
     * @return the name's sort key
     * @throws IllegalStateException when no data is registered (see
     *     {@link com.corvane.contact.util.ContactData})
     */
    public static String sortKey(String name) {
        try (Hold data = Registry.hold(false)) {
            return name == null ? sortKey(null, data) : keyOf(name, data);
        }
    }

    /**
     * A contact list's two forms of a name, its section and its sort key,
     * from one reading of it: what {@link #indexLetter} and {@link #sortKey}
     * give, in about the time of the second alone. Immutable; ordered by
     * sort key ({@code Arrays.sort(forms)} sorts a contact list).
     */
    public static final class ListForms implements Comparable<ListForms> {
        private final String name;
        private final String indexLetter;
        private final String sortKey;

        ListForms(String name, String indexLetter, String sortKey) {
            this.name = name;
            this.indexLetter = indexLetter;
            this.sortKey = sortKey;
        }

        /**
         * The name the forms are of.
         *
         * @return the name as given ("" for null)
         */
        public String name() {
            return name;
        }

        /**
         * The name's section.
         *
         * @return what {@link PinyinNames#indexLetter} gives
         */
        public String indexLetter() {
            return indexLetter;
        }

        /**
         * The name's sort key.
         *
         * @return what {@link PinyinNames#sortKey} gives
         */
        public String sortKey() {
            return sortKey;
        }

        /**
         * Orders by sort key, as a contact list is sorted.
         *
         * @param other another name's forms
         * @return the comparison of the two sort keys
         */
        @Override
        public int compareTo(ListForms other) {
            return sortKey.compareTo(other.sortKey);
        }
    }

    /**
     * The section and the sort key of a name in one pass, for building a
     * contact list, where the app asks for both of every name.
     *
     * @param name a contact's name
     * @return its forms
     * @throws IllegalStateException when no data is registered (see
     *     {@link com.corvane.contact.util.ContactData})
     */
    public static ListForms listForms(String name) {
        try (Hold data = Registry.hold(false)) {
            String key = sortKey(name, data);
            return new ListForms(name == null ? "" : name, letterOf(key), key);
        }
    }

    private static String sortKey(String name, Hold data) {
        String n = name == null ? "" : name.trim();
        Text text = new Text(n, Integer.MAX_VALUE, data.data());
        Syllable[] syllables = syllables(text, data.data());
        StringBuilder key = new StringBuilder(n.length() * 6 + 4);
        int first = text.skipSpace(0);
        key.append(group(text, first, first < text.length() ? syllables[first] : null));
        boolean inWord = false;
        for (int k = 0; k < text.length(); k++) {
            int cp = text.cps[k];
            Syllable s = syllables[k];
            if (s != null || NameReadings.isSpace(cp)) {
                if (inWord) {
                    key.append(WORD_END);
                    inWord = false;
                }
                if (s != null) {
                    // The syllable's part (see Syllable.sortPart), then the character.
                    appendOrdered(key.append(s.sortPart), cp);
                }
                continue;
            }
            char latin = latinLetter(cp);
            if (latin != 0) {
                key.append(latin);
            } else if (cp > 1) {
                key.appendCodePoint(Character.toLowerCase(cp));
            }
            inWord = true;
        }
        if (inWord) key.append(WORD_END);
        key.append('\u0000');
        for (int i = 0; i < n.length(); i++) appendOrdered(key, n.charAt(i));
        return key.toString();
    }

    /**
     * A character of the key's written text (a Chinese character after its
     * syllable, the name at the end) as three chars of U+0020..U+005F, six
     * bits each, the high ones first, per UTF-16 unit: ordered as the units
     * are, and a key of a Chinese name all Latin-1, which Java stores and
     * compares a byte a char.
     */
    private static void appendOrdered(StringBuilder key, int cp) {
        if (cp > 0xFFFF) {
            appendOrdered(key, Character.highSurrogate(cp));
            appendOrdered(key, Character.lowSurrogate(cp));
            return;
        }
        key.append((char) (0x20 + (cp >> 12))).append((char) (0x20 + ((cp >> 6) & 0x3F))).append((char) (0x20 + (cp & 0x3F)));
    }

    /**
     * Ends a run of other characters: its letters end as a syllable's do
     * (U+0001, see NameReadings.Syllable.sortPart), and
     * then "00" sorts it before a syllable of the same letters (tone 1 to 5).
     */
    private static final String WORD_END = "\u000100";

    /**
     * The name prepared for {@link SearchKey#match}: build once per contact, match many times.
     *
     * @param name a contact's name
     * @return its search key
     * @throws IllegalStateException when no data is registered (see
     *     {@link com.corvane.contact.util.ContactData})
     */
    public static SearchKey searchKey(String name) {
        try (Hold data = Registry.hold(false)) {
            return searchKey(name, data);
        }
    }

    private static SearchKey searchKey(String name, Hold data) {
        return new SearchKey(name == null ? "" : name, data.data());
    }

    /**
     * The name and the contact's numbers prepared for {@link SearchKey#match}
     * and {@link SearchKey#score}. The name matches as {@link #searchKey(String)}'s
     * does, T9 included; {@link SearchKey#score} also matches a query of
     * digits against the digits of each number, at any position: the digits
     * as written (separators and full-width digits read as
     * {@link com.corvane.contact.util.phonenuminfo.NumberLocator} reads them,
     * an extension left out) and the number NumberLocator reads, without
     * country code 86 ({@code +86}, {@code 0086}), the trunk 0 of a mobile
     * number or an IP-dial prefix. So 0013, 13800138000 and 138 find
     * {@code +86 138 0013 8000}, and 65529988 and 010 find {@code 010-6552-9988}.
     * A query is matched as it is typed: {@code +86 138 0013 8000} typed
     * finds the number written so, not one written 138 0013 8000.
     * {@link SearchKey#match} highlights the name only. Null numbers, and
     * texts NumberLocator does not read as a number at all (no digit, other
     * words in it), count as none. Each number is read as
     * {@link com.corvane.contact.util.phonenuminfo.NumberLocator#locate}
     * reads it, which asks the natives where it belongs: build keys once per
     * contact, not per query.
     *
     * @param name a contact's name
     * @param numbers the contact's numbers as stored (none, or null, for none)
     * @return its search key
     * @throws IllegalStateException when no data is registered (see
     *     {@link com.corvane.contact.util.ContactData})
     */
    public static SearchKey searchKey(String name, String... numbers) {
        // Read first: each number reading takes a hold of its own, which may not nest in this one.
        SearchKey.Numbers digits = SearchKey.Numbers.read(numbers == null ? new String[0] : numbers);
        try (Hold data = Registry.hold(false)) {
            return new SearchKey(name == null ? "" : name, data.data(), digits);
        }
    }
}
