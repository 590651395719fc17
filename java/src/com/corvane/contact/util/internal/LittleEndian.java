package com.corvane.contact.util.internal;

/**
 * Little-endian integers of a table's bytes, byte by byte. The callers check
 * the bounds before they read.
 */
public final class LittleEndian {
    private LittleEndian() {}

    /**
     * The unsigned byte at {@code at}.
     *
     * @param b the bytes
     * @param at where to read
     * @return 0..255
     */
    public static int u8(byte[] b, int at) {
        return b[at] & 0xFF;
    }

    /**
     * The unsigned 16-bit integer at {@code at}.
     *
     * @param b the bytes
     * @param at where to read
     * @return 0..65535
     */
    public static int u16(byte[] b, int at) {
        return (b[at] & 0xFF) | (b[at + 1] & 0xFF) << 8;
    }

    /**
     * The unsigned 32-bit integer at {@code at}.
     *
     * @param b the bytes
     * @param at where to read
     * @return 0..2^32 - 1
     */
    public static long u32(byte[] b, int at) {
        return (b[at] & 0xFFL) | (b[at + 1] & 0xFFL) << 8 | (b[at + 2] & 0xFFL) << 16 | (b[at + 3] & 0xFFL) << 24;
    }
}
