package com.corvane.contact.util.internal;

import static com.corvane.contact.util.internal.LittleEndian.u16;

import java.io.IOException;

/**
 * The header that the region, surname, version and service tables share: a
 * 4-byte magic, then the layout version as a u16. A version above the
 * reader's is a newer tool's layout, which the reader skips; 0 is no
 * version. Also their u8-length fields, read within bounds.
 */
final class TableHeader {
    private TableHeader() {}

    /**
     * Checks a table's header.
     *
     * @return true when the table is of a newer layout than {@code version}
     * @throws IOException for a table shorter than {@code size}, another magic or version 0
     */
    static boolean newer(byte[] b, String what, String magic, int version, int size) throws IOException {
        if (b.length < size) throw new IOException(what + ": shorter than its " + size + "-byte header");
        for (int i = 0; i < 4; i++) {
            if (b[i] != magic.charAt(i)) throw new IOException(what + ": no " + magic + " magic");
        }
        int v = u16(b, 4);
        if (v > version) return true;
        if (v != version) throw new IOException(what + ": version " + v + ", not " + version);
        return false;
    }

    /** Compares two byte runs of a table as unsigned bytes, as the tool sorts its records (UTF-8 in code point order). */
    static int compare(byte[] b, int aAt, int aLen, int bAt, int bLen) {
        for (int i = 0; i < Math.min(aLen, bLen); i++) {
            int d = (b[aAt + i] & 0xFF) - (b[bAt + i] & 0xFF);
            if (d != 0) return d;
        }
        return aLen - bLen;
    }

    /**
     * The length byte at {@code at} of a u8-length field, which must fit in
     * the table and in {@code max}.
     *
     * @throws IOException naming {@code where} and {@code what} otherwise
     */
    static int field(byte[] b, int at, String where, String what, int max) throws IOException {
        if (at >= b.length) throw new IOException(where + "runs past the end");
        int len = LittleEndian.u8(b, at);
        if (len > max) throw new IOException(where + "a " + what + " longer than " + max + " bytes");
        if (b.length - at - 1 < len) throw new IOException(where + "runs past the end");
        return len;
    }
}
