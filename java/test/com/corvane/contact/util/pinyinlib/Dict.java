package com.corvane.contact.util.pinyinlib;

import com.corvane.contact.testsupport.Bytes;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/** Lays out pinyin dictionaries: header, section index, then each section's data. */
public final class Dict {
    private final int baseCode;
    private final List<Integer> firstCodes = new ArrayList<>();
    private final List<List<byte[][]>> sections = new ArrayList<>();

    public Dict(int baseCode) {
        this.baseCode = baseCode;
    }

    /** A section holding one entry per code from firstCode on, each the list of its stored readings. */
    public Dict section(int firstCode, List<byte[][]> entries) {
        firstCodes.add(firstCode);
        sections.add(entries);
        return this;
    }

    public static byte[][] readings(String... texts) {
        byte[][] r = new byte[texts.length][];
        for (int i = 0; i < texts.length; i++) r[i] = texts[i].getBytes(StandardCharsets.UTF_8);
        return r;
    }

    public byte[] build() {
        int count = sections.size();
        List<byte[]> data = new ArrayList<>();
        for (int s = 0; s < count; s++) {
            // The section header's bytes are never interpreted.
            Bytes d = new Bytes().raw(0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE);
            List<byte[][]> entries = sections.get(s);
            for (int i = 0; i < entries.size(); i++) {
                byte[][] readings = entries.get(i);
                d.le16(firstCodes.get(s) + i - baseCode).raw(readings.length);
                for (byte[] text : readings) d.raw(text.length).raw(text);
            }
            data.add(d.toArray());
        }
        Bytes out = new Bytes().le32(1).le32(baseCode).le32(count);
        int offset = 12 + 20 * count;
        for (int s = 0; s < count; s++) {
            int first = firstCodes.get(s);
            int n = sections.get(s).size();
            out.le32(0).le32(n).le32(first).le32(first + n - 1).le32(offset);
            offset += data.get(s).length;
        }
        for (byte[] d : data) out.raw(d);
        return out.toArray();
    }

    /** The 58-byte example dictionary: U+4E00 yi; U+4E01 ding, zheng. */
    static byte[] example() {
        return Bytes.hex("""
                01 00 00 00  00 4E 00 00  01 00 00 00
                00 00 00 00  02 00 00 00  00 4E 00 00  01 4E 00 00  20 00 00 00
                00 00 00 00 00 00
                00 00 01  02 79 69
                01 00 02  04 64 69 6E 67  05 7A 68 65 6E 67
                """);
    }

    /** A copy of the dictionary with the int32 at offset replaced. */
    static byte[] withInt(byte[] dict, int offset, int value) {
        byte[] copy = dict.clone();
        for (int i = 0; i < 4; i++) copy[offset + i] = (byte) (value >>> (8 * i));
        return copy;
    }
}
