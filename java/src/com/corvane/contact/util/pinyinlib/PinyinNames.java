package com.corvane.contact.util.pinyinlib;

import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.pinyinlib.NameReadings.Surname;
import com.corvane.contact.util.pinyinlib.NameReadings.Syllable;
import java.text.Normalizer;

/**
 * Names as a contacts app shows, sorts, indexes and searches them, over the
 * dictionary of {@link Glyphtone} (registered first, e.g. with
 * {@code ContactData.register}) and the surname table shipped beside this
 * class ({@code surnames.tsv}).
 *
 * <p>A Chinese character takes its first reading, except that a name
 * starting with a surname of the table, compound (万俟) before single (曾),
 * takes the surname's reading there, for every character the dictionary
 * holds. A character the dictionary does not hold is text like any other.
 * Safe on any thread; each call answers wholly from one registration of
 * {@link ContactData}, and every call throws {@code IllegalStateException}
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

    /** The syllables of a text, surname rule applied: null where a character is no Chinese character. */
    static Syllable[] syllables(String text) {
        Syllable[] out = new Syllable[text.length()];
        int i = NameReadings.skipSpace(text, 0);
        Surname surname = NameReadings.surnameAt(text, i);
        if (surname != null) {
            int at = i;
            Syllable[] first = surname.readings[0];
            for (int k = 0; k < first.length && at < text.length(); k++) {
                int cp = text.codePointAt(at);
                if (NameReadings.dictionary(cp) == null) break;
                out[at] = first[k];
                at += Character.charCount(cp);
            }
            i = at;
        }
        for (; i < text.length(); ) {
            int cp = text.codePointAt(i);
            String[] r = NameReadings.dictionary(cp);
            if (r != null) out[i] = NameReadings.syllable(r[0]);
            i += Character.charCount(cp);
        }
        return out;
    }

    /**
     * The text with each Chinese character written as its reading in the given
     * style and any other run of characters as it stands; {@code separator}
     * goes between neighbouring syllables and runs, but not beside white space,
     * which separates already. Null text gives "", a null style is
     * {@link Style#TONE_MARK}, a null separator is "".
     */
    public static String toPinyin(String text, Style style, String separator) {
        try (ContactData.Data data = ContactData.hold()) {
            return toPinyin(text, style, separator, data);
        }
    }

    private static String toPinyin(String text, Style style, String separator, ContactData.Data data) {
        if (text == null || text.isEmpty()) return "";
        if (style == null) style = Style.TONE_MARK;
        if (separator == null) separator = "";
        Syllable[] syllables = syllables(text);
        StringBuilder out = new StringBuilder(text.length() * 4);
        boolean previousSpace = true;  // nothing before the first token
        for (int i = 0; i < text.length(); ) {
            Syllable s = syllables[i];
            int cp = text.codePointAt(i);
            if (s != null) {
                if (!previousSpace) out.append(separator);
                write(out, s, style);
                previousSpace = false;
                i += Character.charCount(cp);
                continue;
            }
            int end = i;
            boolean space = NameReadings.isSpace(cp);
            while (end < text.length() && syllables[end] == null
                    && NameReadings.isSpace(text.codePointAt(end)) == space) {
                end += Character.charCount(text.codePointAt(end));
            }
            if (!space && !previousSpace) out.append(separator);
            out.append(text, i, end);
            previousSpace = space;
            i = end;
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
     */
    public static String indexLetter(String name) {
        try (ContactData.Data data = ContactData.hold()) {
            return indexLetter(name, data);
        }
    }

    private static String indexLetter(String name, ContactData.Data data) {
        char group = group(name, null);
        return group == OTHER_GROUP ? "#" : String.valueOf(group);
    }

    /** The index letter as one char ({@link #OTHER_GROUP} for "#"); the first syllables when known. */
    private static char group(String name, Syllable[] syllables) {
        if (name == null) return OTHER_GROUP;
        int i = NameReadings.skipSpace(name, 0);
        if (i == name.length()) return OTHER_GROUP;
        int cp = name.codePointAt(i);
        char latin = latinLetter(cp);
        if (latin != 0) return Character.toUpperCase(latin);
        if (cp >= 0xAC00 && cp <= 0xD7A3) {
            int jamo = Glyphtone.GetHanyul(cp);
            return jamo > 0 && jamo <= 0xFFFF ? (char) jamo : OTHER_GROUP;
        }
        if (NameReadings.maybeChinese(cp)) {
            Syllable s = syllables != null ? syllables[i] : firstSyllable(name, i, cp);
            if (s != null && !s.plain.isEmpty()) {
                char c = s.plain.charAt(0);
                if (c >= 'a' && c <= 'z') return Character.toUpperCase(c);
            }
        }
        return OTHER_GROUP;
    }

    /** The syllable of the name's first character {@code cp} at {@code i}, by the surname rule; null if none. */
    private static Syllable firstSyllable(String name, int i, int cp) {
        String[] r = NameReadings.dictionary(cp);
        if (r == null) return null;
        Surname surname = NameReadings.surnameAt(name, i);
        return surname != null ? surname.readings[0][0] : NameReadings.syllable(r[0]);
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
     * within a letter by the syllables without tone (a Latin word counts as
     * one syllable), then by tone, then by the characters. Keys are for
     * comparing only, not for showing.
     */
    public static String sortKey(String name) {
        try (ContactData.Data data = ContactData.hold()) {
            return sortKey(name, data);
        }
    }

    private static String sortKey(String name, ContactData.Data data) {
        String n = name == null ? "" : name.trim();
        Syllable[] syllables = syllables(n);
        StringBuilder primary = new StringBuilder(n.length() * 5 + 4);
        StringBuilder tones = new StringBuilder(n.length() + 1);
        primary.append(group(n, syllables));
        boolean inWord = false;
        for (int i = 0; i < n.length(); ) {
            int cp = n.codePointAt(i);
            Syllable s = syllables[i];
            i += Character.charCount(cp);
            if (s != null || NameReadings.isSpace(cp)) {
                if (inWord) {
                    primary.append('\u0001');
                    tones.append('0');
                    inWord = false;
                }
                if (s != null) {
                    primary.append(s.plain).append('\u0001');
                    tones.append(s.tone == 0 ? '5' : (char) ('0' + s.tone));  // the neutral tone after the fourth
                }
                continue;
            }
            char latin = latinLetter(cp);
            if (latin != 0) {
                primary.append(latin);
            } else if (cp > 1) {
                primary.appendCodePoint(Character.toLowerCase(cp));
            }
            inWord = true;
        }
        if (inWord) {
            primary.append('\u0001');
            tones.append('0');
        }
        return primary.append('\u0000').append(tones).append('\u0000').append(n).toString();
    }

    /** The name prepared for {@link SearchKey#match}: build once per contact, match many times. */
    public static SearchKey searchKey(String name) {
        try (ContactData.Data data = ContactData.hold()) {
            return searchKey(name, data);
        }
    }

    private static SearchKey searchKey(String name, ContactData.Data data) {
        return new SearchKey(name == null ? "" : name);
    }
}
