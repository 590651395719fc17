package com.corvane.contact.testsupport;

import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;

/** Little-endian byte layouts for the test fixtures. */
public final class Bytes {
    private final ByteArrayOutputStream out = new ByteArrayOutputStream();

    public Bytes le32(int v) {
        return raw(v, v >>> 8, v >>> 16, v >>> 24);
    }

    public Bytes le16(int v) {
        return raw(v, v >>> 8);
    }

    /** Each value's low byte. */
    public Bytes raw(int... values) {
        for (int v : values) out.write(v & 0xFF);
        return this;
    }

    public Bytes raw(byte[] bytes) {
        out.writeBytes(bytes);
        return this;
    }

    public Bytes utf8(String s) {
        return raw(s.getBytes(StandardCharsets.UTF_8));
    }

    public Bytes crlf() {
        return raw(0x0D, 0x0A);
    }

    /** A haoduan record: 14-bit segment, 10-bit city code, flag, card-type code. */
    public Bytes haoduan(int segment, int cityCode, int flag, int cardCode) {
        return raw(segment >> 6, ((segment & 0x3F) << 2) | (cityCode >> 8), cityCode, flag, cardCode);
    }

    public int size() {
        return out.size();
    }

    public byte[] toArray() {
        return out.toByteArray();
    }

    /** Parses "01 0a ff"-style hexadecimal text. */
    public static byte[] hex(String text) {
        String[] parts = text.trim().split("\\s+");
        byte[] b = new byte[parts.length];
        for (int i = 0; i < parts.length; i++) b[i] = (byte) Integer.parseInt(parts[i], 16);
        return b;
    }
}
