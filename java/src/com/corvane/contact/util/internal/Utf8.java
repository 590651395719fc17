package com.corvane.contact.util.internal;

import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;

/** The one strict UTF-8 decoder of the tables the kit reads. */
public final class Utf8 {
    private Utf8() {}

    /**
     * The text of {@code length} bytes at {@code at}.
     *
     * @param b the bytes
     * @param at where the text starts
     * @param length its length in bytes
     * @return the text, or null when the bytes are not strict UTF-8
     *     (overlong forms, surrogates, code points past U+10FFFF and cut
     *     sequences all refused)
     */
    public static String decode(byte[] b, int at, int length) {
        try {
            return StandardCharsets.UTF_8.newDecoder().onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT).decode(ByteBuffer.wrap(b, at, length)).toString();
        } catch (CharacterCodingException e) {
            return null;
        }
    }

    /**
     * Whether the text holds a control character.
     *
     * @param s a text
     * @return true when it holds a C0 or C1 control (below U+0020, U+007F to U+009F)
     */
    public static boolean hasControl(String s) {
        for (int i = 0; i < s.length(); i++) {
            if (Character.isISOControl(s.charAt(i))) return true;
        }
        return false;
    }

    /**
     * Whether the text holds a code point below U+0021.
     *
     * @param s a text
     * @return true when it holds a space or a C0 control
     */
    public static boolean hasBelow21(String s) {
        for (int i = 0; i < s.length(); i++) {
            if (s.charAt(i) < 0x21) return true;
        }
        return false;
    }

    /**
     * Whether a code point is a control character or an invisible one:
     * no-break and zero-width spaces, the soft hyphen, direction marks,
     * U+FEFF; the manifest shows them escaped, and a surname may not hold them.
     *
     * @param c a code point
     * @return true for a control or invisible character
     */
    public static boolean invisible(int c) {
        return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xA0 || c == 0xAD || (c >= 0x200B && c <= 0x200F)
                || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
    }
}
