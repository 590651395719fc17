package com.corvane.contact.util.internal;

import static com.corvane.contact.util.internal.LittleEndian.u16;

import java.io.IOException;

/**
 * A bundle's version table (manifest kind {@code version}): one line naming
 * when and from which sources the data was made. tools/src/format/VersionFormat.h
 * is the encoder of the same layout, integers little-endian:
 *
 * <pre>
 * header   0  4  magic "CDVN"
 *          4  2  layout version, 1 (a higher one is a newer layout, skipped)
 *          6  2  text length L in bytes, 1..255
 *          8  L  the text: strict UTF-8, no control characters (none below
 *                U+0020, none in U+007F..U+009F), no leading or trailing space
 * </pre>
 *
 * Nothing after the text.
 */
public final class DataVersion {
    private static final int VERSION = 1;
    private static final int HEADER = 8;
    private static final int MAX_TEXT = 255;
    /** The largest table. */
    public static final int MAX_BYTES = HEADER + MAX_TEXT;

    private DataVersion() {}

    /**
     * Parses a version table (the kind's parser).
     *
     * @param b the table's bytes
     * @return the text, or {@link TableKind#NEWER_LAYOUT}
     * @throws IOException naming the breach
     */
    public static Object parse(byte[] b) throws IOException {
        if (TableHeader.newer(b, "version table", "CDVN", VERSION, HEADER)) return TableKind.NEWER_LAYOUT;
        int length = u16(b, 6);
        if (length < 1 || length > MAX_TEXT) throw new IOException("version table: text length " + length + " outside 1.." + MAX_TEXT);
        if (b.length - HEADER != length) {
            throw new IOException("version table: " + (b.length - HEADER) + " bytes after the header, its length says " + length);
        }
        String text = Utf8.decode(b, HEADER, length);
        if (text == null || Utf8.hasControl(text)) {
            throw new IOException("version table: the text is not UTF-8 without control characters");
        }
        if (text.startsWith(" ") || text.endsWith(" ")) throw new IOException("version table: a space at the text's start or end");
        return text;
    }
}
