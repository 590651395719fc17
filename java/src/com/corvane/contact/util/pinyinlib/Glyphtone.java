package com.corvane.contact.util.pinyinlib;

import java.io.FileDescriptor;

/**
 * Pinyin readings of Chinese characters from a sectioned dictionary that the
 * app hands over as a region of an open file, and the initial consonant of a
 * Hangul syllable.
 *
 * <p>Calling order: {@link #InitLib} once; {@link #GetPinyinStr} any number of
 * times; {@link #Release} when done; {@link #InitLib} again to load another
 * dictionary. The dictionary is process-wide, so these three are synchronized
 * on this class. {@link #GetHanyul} needs no dictionary and may be called from
 * any thread at any time.
 */
public final class Glyphtone {
    static {
        System.loadLibrary("Glyphtone");
    }

    // The texts the bridge answers with, which pinyin/GlyphtoneAnswers.h holds.
    /** Answer of {@link #GetPinyinStr} before {@link #InitLib} or after {@link #Release}. */
    public static final String NOT_INITIALISED = "please call InitLib";
    /** Answer of {@link #GetPinyinStr} for a character the dictionary does not hold. */
    public static final String NOT_FOUND = "error";

    private Glyphtone() {}

    /**
     * Loads the dictionary in the region [offset, offset + length) of the open
     * file {@code fd}; the library duplicates the descriptor, so the caller may
     * close its own afterwards. Reads are made at explicit offsets and never
     * through the file position the duplicate shares with {@code fd}, so the
     * descriptor may be shared with {@code Dialmark} and with the app's own
     * reads, on any threads. While a dictionary is loaded, further calls
     * change nothing: call {@link #Release} first to load another.
     *
     * @param fd the open file holding the dictionary
     * @param offset where the dictionary starts in the file
     * @param length the dictionary's length in bytes
     * @return 0 when a dictionary is loaded and accepted; -1 when {@code fd}
     *     holds no descriptor, the file cannot be opened, or the loaded
     *     dictionary was rejected (its lookups then answer {@link #NOT_FOUND})
     */
    public static synchronized native int InitLib(FileDescriptor fd, int offset, int length);

    /**
     * Every reading of a character.
     *
     * @param code the character's code point
     * @return its readings, most common first. A character stored without
     *     readings gives one null element. Otherwise a one-element array:
     *     {@link #NOT_FOUND} ({@code "error"}) when the character is not in the
     *     dictionary (or it was rejected), {@link #NOT_INITIALISED}
     *     ({@code "please call InitLib"}) when no dictionary is loaded
     */
    public static synchronized native String[] GetPinyinStr(int code);

    /** Unloads the dictionary, closing its file; harmless when none is loaded. */
    public static synchronized native void Release();

    /**
     * The initial consonant of a precomposed Hangul syllable.
     *
     * @param code a code point
     * @return the syllable's initial as its Hangul Compatibility Jamo letter
     *     (U+3131..U+314E) for a syllable U+AC00..U+D7A3, or -1 for any other code
     */
    public static native int GetHanyul(int code);
}
