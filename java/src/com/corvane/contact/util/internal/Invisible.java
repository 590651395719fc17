package com.corvane.contact.util.internal;

/**
 * The characters the kit reads past unseen, one definition for numbers and
 * names alike: a number or name copied from a call log, a chat or a web page
 * brings direction marks, zero-width spaces, a byte-order mark or a soft
 * hyphen along, which no one sees and no one typed.
 */
public final class Invisible {
    private Invisible() {}

    /**
     * Whether a code point is a format character (general category Cf): the
     * direction marks and embeddings, zero-width space, joiner and non-joiner,
     * word joiner, the soft hyphen and U+FEFF among them. NumberLocator reads
     * them as separators; names skip them.
     *
     * @param cp a code point
     * @return true for a format character
     */
    public static boolean format(int cp) {
        return Character.getType(cp) == Character.FORMAT;
    }

    /**
     * Whether a name skips a code point: a format character, or a C0 or C1
     * control that is not white space (U+0001, U+0085; a tab or line feed
     * stays white space, which separates words).
     *
     * @param cp a code point
     * @return true when names read past it
     */
    public static boolean inName(int cp) {
        return format(cp) || (Character.isISOControl(cp) && !Character.isWhitespace(cp));
    }
}
