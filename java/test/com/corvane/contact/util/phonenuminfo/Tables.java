package com.corvane.contact.util.phonenuminfo;

import com.corvane.contact.testsupport.Asset;
import com.corvane.contact.testsupport.Asset.Region;
import com.corvane.contact.testsupport.Bytes;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Path;

/**
 * The number-location tables of the tests, all in one asset file, each table
 * behind bytes that would answer wrongly if its offset were not honoured.
 */
final class Tables {
    static final int KEY = 7;
    static final int OTHER_KEY = 8;
    /** One record and three left-over bytes that read as segment 2. */
    static final int SHORT_KEY = 9;
    /** A haoduan region of three zero bytes: no whole record. */
    static final int TINY_KEY = 10;

    final Path file;
    final Region area;
    final Region otherArea;
    final Region cardtype;
    final Region city;
    final Region haoduan;
    final Region otherHaoduan;
    final Region shortHaoduan;
    final Region tinyHaoduan;

    private Tables(Path file, Region area, Region otherArea, Region cardtype, Region city, Region haoduan,
            Region otherHaoduan, Region shortHaoduan, Region tinyHaoduan) {
        this.file = file;
        this.area = area;
        this.otherArea = otherArea;
        this.cardtype = cardtype;
        this.city = city;
        this.haoduan = haoduan;
        this.otherHaoduan = otherHaoduan;
        this.shortHaoduan = shortHaoduan;
        this.tinyHaoduan = tinyHaoduan;
    }

    static Tables writeTo(Path dir) {
        Asset asset = new Asset();
        asset.put(decoy());
        Region area = asset.put(new Bytes()
                // Keys 13 and 10 hold a CR and an LF byte: the scan must not take them for line ends.
                .le32(13).utf8("区号13").crlf()
                .le32(10).utf8("北京").crlf()
                .le32(21).utf8("上海").crlf()
                .le32(22).raw(0xF0, 0xA0, 0x80, 0x80).utf8("市").crlf()  // U+20000 as 4-byte UTF-8
                .le32(23).raw('a', 0xFF, 'b').crlf()                       // a stray byte
                .le32(755).utf8("深圳").crlf()
                .le32(27).utf8("武汉").raw(0x0A)                           // ended by LF alone
                .le32(29).utf8("西安").crlf()
                .le32(20).utf8("广州")                                    // last record without line end
                .toArray());
        asset.put(decoy());
        Region otherArea = asset.put(new Bytes().le32(10).utf8("另一张表").crlf().toArray());
        asset.put(decoy());
        Region cardtype = asset.put(new Bytes()
                .raw(0, 0).utf8("零卡").crlf()
                .raw(1, 0).utf8("全球通").crlf()
                .raw(1, 1).utf8("神州行").crlf()
                .raw(2, 0).utf8("如意通").crlf()
                .raw(0x0D, 0).utf8("CR卡").crlf()
                .raw(0x0A, 1).utf8("LF卡").crlf()
                .raw(3, 0).utf8("卡").raw(0xF0, 0x9F, 0x93, 0xB1).crlf()  // U+1F4F1
                .toArray());
        asset.put(decoy());
        Region city = asset.put(new Bytes()
                .raw(0, 0).utf8("零区").crlf()
                .raw(0, 5).utf8("广州").crlf()
                .raw(3, 0xFF).utf8("拉萨").crlf()
                .raw(0, 0x0A).utf8("杭州").crlf()
                .raw(0, 0x0D).utf8("苏州").crlf()
                .raw(1, 0).raw(0xFF).utf8("城").crlf()
                .toArray());
        asset.put(decoy());
        Region haoduan = asset.put(new Bytes()
                .raw(record(1, 5, 0, 1))
                .raw(record(13, 1023, 1, 1))
                .raw(record(100, 10, 255, 1))
                .raw(record(1234, 13, 0, 0x0D))
                .raw(record(4321, 5, 1, 0x0A))
                .raw(record(5000, 256, 0, 3))
                .raw(record(7777, 5, 0, 9))     // card type 9 is not in its table
                .raw(record(9999, 999, 0, 2))   // city 999 is not in its table
                .toArray());
        asset.put(decoy());
        Region otherHaoduan = asset.put(record(13, 5, 0, 2));
        asset.put(decoy());
        Region shortHaoduan = asset.put(new Bytes().raw(record(1, 5, 0, 1)).raw(0x00, 0x08, 0x05).toArray());
        asset.put(decoy());
        Region tinyHaoduan = asset.put(new byte[3]);
        asset.put(decoy());
        return new Tables(asset.writeTo(dir.resolve("numlocation.dat")), area, otherArea, cardtype, city, haoduan,
                otherHaoduan, shortHaoduan, tinyHaoduan);
    }

    static byte[] record(int segment, int cityCode, int flag, int cardCode) {
        return new Bytes().haoduan(segment, cityCode, flag, cardCode).toArray();
    }

    /**
     * Filler between tables: records for the keys looked up (area 10, city
     * 00 05, segment 13) with wrong texts, and a length that is no multiple of 5.
     */
    private static byte[] decoy() {
        return new Bytes().le32(10).utf8("偏移错误").crlf().raw(0, 5).utf8("偏移错误").crlf()
                .raw(record(13, 5, 0, 1)).raw(0x5A, 0x5A).toArray();
    }

    int register(int kind, Region region, int key) {
        return register(kind, region.offset(), region.length(), key);
    }

    /** Registers a region through a descriptor that is closed again at once. */
    int register(int kind, long offset, long length, int key) {
        try (FileInputStream in = new FileInputStream(file.toFile())) {
            return Dialmark.initFileHandlerNative(kind, in.getFD(), offset, length, key);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** Area, card-type and city tables and the four haoduan tables. */
    void registerAll() {
        int[] results = {
            register(Dialmark.KIND_AREA, area, 0),
            register(Dialmark.KIND_CARDTYPE, cardtype, 0),
            register(Dialmark.KIND_CITY, city, 0),
            register(Dialmark.KIND_HAODUAN, haoduan, KEY),
            register(Dialmark.KIND_HAODUAN, otherHaoduan, OTHER_KEY),
            register(Dialmark.KIND_HAODUAN, shortHaoduan, SHORT_KEY),
            register(Dialmark.KIND_HAODUAN, tinyHaoduan, TINY_KEY),
        };
        for (int r : results) {
            if (r != Dialmark.RESULT_OK) throw new AssertionError("registration answered " + r);
        }
    }
}
