package com.corvane.contact.util.pinyinlib;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.corvane.contact.testsupport.Asset;
import com.corvane.contact.testsupport.Asset.Region;
import com.corvane.contact.testsupport.Bytes;
import com.corvane.contact.testsupport.NativeLog;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.io.TempDir;

/** The dictionaries of the tests in one asset file, the native log, and no manager around every test. */
abstract class GlyphtoneFixture {
    static final String TAG = "Glyphtone_Native: ";
    static final String INIT_IN = "I/" + TAG + "InitLib in ver=3141000";
    static final String INIT_OUT = "I/" + TAG + "InitLib out";
    static final String NOT_FOUND = "E/" + TAG + "pMgr->GetPinyin(aCode) result NULL";

    /** Codes of the main dictionary. */
    static final int FOUR = 0x4E00;      // stored a, b, c, d
    static final int TWO = 0x4E01;       // stored ding, zheng
    static final int NONE = 0x4E02;      // reading count 0
    static final int EMPTY = 0x4E03;     // one empty reading
    static final int MANY = 0x4E04;      // 255 readings
    static final int MALFORMED = 0x4E05; // readings that are not modified UTF-8
    static final int LAST = 0x9FA5;      // the second section's only code

    @TempDir static Path dir;
    static Path file;
    static Region example;
    static Region main;
    static Region second;
    static NativeLog log;

    static byte[] mainDictionary() {
        List<byte[][]> first = new ArrayList<>();
        first.add(Dict.readings("a", "b", "c", "d"));
        first.add(Dict.readings("ding", "zheng"));
        first.add(Dict.readings());
        first.add(Dict.readings(""));
        String[] many = new String[255];
        for (int i = 0; i < many.length; i++) many[i] = "r" + i;
        first.add(Dict.readings(many));
        first.add(new byte[][] {
            "lǜ".getBytes(StandardCharsets.UTF_8),
            Bytes.hex("F0 A0 80 80"),  // U+20000 as 4-byte UTF-8
            Bytes.hex("78 FF 79"),     // a stray byte
            Bytes.hex("61 C0 80 62"),  // modified UTF-8's U+0000
        });
        return new Dict(0x4E00).section(FOUR, first).section(LAST, List.<byte[][]>of(Dict.readings("yu"))).build();
    }

    @BeforeAll
    static void writeDictionaries() {
        Asset asset = new Asset();
        // A dictionary at the file's start answers wrongly if an offset were dropped.
        asset.put(new Dict(0x4E00).section(0x4E00, List.of(Dict.readings("decoy"), Dict.readings("decoy")))
                .build());
        example = asset.put(Dict.example());
        asset.put(new byte[] {0x55, 0x55, 0x55});
        main = asset.put(mainDictionary());
        asset.put(new byte[] {0x55});
        second = asset.put(new Dict(0x4E00).section(0x4E00, List.<byte[][]>of(Dict.readings("second"))).build());
        file = asset.writeTo(dir.resolve("pinyin.dat"));
        log = new NativeLog();
    }

    @AfterAll
    static void closeLog() throws IOException {
        Glyphtone.Release();
        log.close();
    }

    @BeforeEach
    @AfterEach
    void noManager() {
        Glyphtone.Release();
        log.take();
    }

    static int init(Region region) {
        return init(file, region.intOffset(), region.intLength());
    }

    /** InitLib through a descriptor that is closed again at once. */
    static int init(Path path, int offset, int length) {
        try (FileInputStream in = new FileInputStream(path.toFile())) {
            return Glyphtone.InitLib(in.getFD(), offset, length);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    static void assertLog(String... lines) {
        assertEquals(List.of(lines), log.take(), "native log lines");
    }

    static void assertLog(List<String> lines) {
        assertEquals(lines, log.take(), "native log lines");
    }

    /** The lines of an InitLib that creates a manager. */
    static List<String> initLines(int length, int initResult) {
        List<String> lines = new ArrayList<>();
        lines.add(INIT_IN);
        lines.add("I/" + TAG + "Init in");
        lines.add("I/" + TAG + "file size=" + length + " ");
        if (initResult >= 0) lines.add("I/" + TAG + "Init out");
        lines.add("I/" + TAG + "Instance out Init = " + initResult);
        lines.add(INIT_OUT);
        return lines;
    }
}
