package com.corvane.contact.util.pinyinlib;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.corvane.contact.testsupport.Asset;
import com.corvane.contact.testsupport.Asset.Region;
import com.corvane.contact.testsupport.OpenDescriptors;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

class GlyphtoneTest extends GlyphtoneFixture {
    private static final String[] PLEASE_INIT = {"please call InitLib"};
    private static final String[] ERROR = {"error"};

    @Test
    void exampleDictionaryAtAnOffset() {
        assertEquals(0, init(example));
        assertLog(initLines(58, 1));
        assertArrayEquals(new String[] {"yi"}, Glyphtone.GetPinyinStr(0x4E00));
        assertArrayEquals(new String[] {"ding", "zheng"}, Glyphtone.GetPinyinStr(0x4E01));
        assertLog();
        assertArrayEquals(ERROR, Glyphtone.GetPinyinStr(0x4E02));
        assertLog(NOT_FOUND);
        assertArrayEquals(ERROR, Glyphtone.GetPinyinStr(0x4DFF));
        assertLog(NOT_FOUND);
    }

    @Test
    void readingsOfTheMainDictionary() {
        assertEquals(0, init(main));
        assertLog(initLines(main.intLength(), 2));
        // The first stored reading first, the others in reverse.
        assertArrayEquals(new String[] {"a", "d", "c", "b"}, Glyphtone.GetPinyinStr(FOUR));
        assertArrayEquals(new String[] {"ding", "zheng"}, Glyphtone.GetPinyinStr(TWO));
        assertArrayEquals(new String[] {null}, Glyphtone.GetPinyinStr(NONE));
        assertArrayEquals(new String[] {""}, Glyphtone.GetPinyinStr(EMPTY));
        assertArrayEquals(new String[] {"yu"}, Glyphtone.GetPinyinStr(LAST));
        assertLog();
        for (int code : new int[] {FOUR - 1, MALFORMED + 1, LAST - 1, LAST + 1, -1, Integer.MIN_VALUE}) {
            assertArrayEquals(ERROR, Glyphtone.GetPinyinStr(code), Integer.toHexString(code));
            assertLog(NOT_FOUND);
        }
    }

    @Test
    void twoHundredFiftyFiveReadings() {
        assertEquals(0, init(main));
        String[] expected = new String[255];
        expected[0] = "r0";
        for (int i = 1; i < 255; i++) expected[i] = "r" + (255 - i);
        // Looked up repeatedly: CheckJNI flags any local reference kept per reading.
        for (int i = 0; i < 3; i++) assertArrayEquals(expected, Glyphtone.GetPinyinStr(MANY));
    }

    @Test
    void malformedUtf8ArrivesRepaired() {
        assertEquals(0, init(main));
        String supplementary = new String(Character.toChars(0x20000));
        assertArrayEquals(new String[] {"lǜ", "a\u0000b", "x\uFFFDy", supplementary},
                Glyphtone.GetPinyinStr(MALFORMED));
    }

    @Test
    void lookupsWithoutManagerAskForInitLib() {
        assertArrayEquals(PLEASE_INIT, Glyphtone.GetPinyinStr(0x4E00));
        Glyphtone.Release();
        Glyphtone.Release();
        assertArrayEquals(PLEASE_INIT, Glyphtone.GetPinyinStr(0x4E00));
        assertLog();
        assertEquals(0, init(example));
        Glyphtone.Release();
        log.take();
        assertArrayEquals(PLEASE_INIT, Glyphtone.GetPinyinStr(0x4E00));
        assertLog();
    }

    @Test
    void unusableDescriptorAnswersMinusOne() throws IOException {
        assertEquals(-1, Glyphtone.InitLib(null, example.intOffset(), example.intLength()));
        assertLog(INIT_IN);
        assertArrayEquals(PLEASE_INIT, Glyphtone.GetPinyinStr(0x4E00));

        assertEquals(-1, Glyphtone.InitLib(new FileDescriptor(), example.intOffset(), example.intLength()));
        assertLog(INIT_IN, "E/" + TAG + "open file failed fd = -1 , myfd = -1 errno=9 Bad file descriptor");
        assertArrayEquals(PLEASE_INIT, Glyphtone.GetPinyinStr(0x4E00));

        // dup succeeds but no read stream opens: its duplicate is closed again.
        try (FileOutputStream out = new FileOutputStream(dir.resolve("write-only.dat").toFile())) {
            assertEquals(-1, Glyphtone.InitLib(out.getFD(), 0, 58));
        }
        List<String> lines = log.take();
        assertEquals(2, lines.size(), lines::toString);
        assertEquals(INIT_IN, lines.get(0));
        assertTrue(lines.get(1).matches(
                "E/" + TAG + "open file failed fd = \\d+ , myfd = \\d+ errno=22 Invalid argument"), lines.get(1));
        assertArrayEquals(PLEASE_INIT, Glyphtone.GetPinyinStr(0x4E00));

        // Also while a manager exists, which keeps answering.
        assertEquals(0, init(example));
        log.take();
        assertEquals(-1, Glyphtone.InitLib(null, example.intOffset(), example.intLength()));
        assertLog(INIT_IN);
        assertArrayEquals(new String[] {"yi"}, Glyphtone.GetPinyinStr(0x4E00));
    }

    @Test
    void secondInitLibKeepsTheFirstDictionary() {
        assertEquals(0, init(example));
        log.take();
        assertEquals(0, init(second));
        assertLog(INIT_IN, INIT_OUT);
        assertArrayEquals(new String[] {"yi"}, Glyphtone.GetPinyinStr(0x4E00));

        Glyphtone.Release();
        assertEquals(0, init(second));
        assertLog(initLines(second.intLength(), 1));
        assertArrayEquals(new String[] {"second"}, Glyphtone.GetPinyinStr(0x4E00));
    }

    static Stream<Arguments> rejected() throws IOException {
        byte[] ex = Dict.example();
        Asset asset = new Asset();
        List<Arguments> cases = new ArrayList<>();
        Object[][] variants = {
            {"version 2", Dict.withInt(ex, 0, 2)},
            {"version 0", Dict.withInt(ex, 0, 0)},
            {"section count 0", Dict.withInt(ex, 8, 0)},
            {"section count 10000", Dict.withInt(ex, 8, 10000)},
            {"section count -1", Dict.withInt(ex, 8, -1)},
        };
        List<Region> regions = new ArrayList<>();
        for (Object[] v : variants) {
            asset.put(new byte[] {0x55});
            regions.add(asset.put((byte[]) v[1]));
        }
        asset.put(ex);
        // At the very end, so that the version read finds fewer than 4 bytes.
        Region truncated = asset.put(new byte[] {1, 0, 0});
        Path path = asset.writeTo(Files.createTempFile(dir, "rejected", ".dat"));
        for (int i = 0; i < variants.length; i++) {
            Region r = regions.get(i);
            cases.add(Arguments.of(variants[i][0], path, r.intOffset(), r.intLength()));
        }
        cases.add(Arguments.of("3 bytes", path, truncated.intOffset(), truncated.intLength()));
        cases.add(Arguments.of("offset at the end", path, truncated.intOffset() + 3, 58));
        // The file starts with a valid dictionary, which a failed seek must not reach.
        cases.add(Arguments.of("negative offset", file, -1, 58));
        return cases.stream();
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("rejected")
    void rejectedDictionaryAnswersMinusOneAndError(String name, Path path, int offset, int length) {
        assertEquals(-1, init(path, offset, length));
        assertLog(initLines(length, -1));
        assertArrayEquals(ERROR, Glyphtone.GetPinyinStr(0x4E00));
        assertLog(NOT_FOUND);

        // The rejected manager stays until Release.
        assertEquals(-1, init(example));
        assertLog(INIT_IN, INIT_OUT);
        assertArrayEquals(ERROR, Glyphtone.GetPinyinStr(0x4E00));
        Glyphtone.Release();
        assertEquals(0, init(example));
        assertArrayEquals(new String[] {"yi"}, Glyphtone.GetPinyinStr(0x4E00));
    }

    @Test
    void sectionsAreReadOnFirstUseAndKept() throws IOException {
        // Tens of KiB of filler keep each patched text far from what the
        // stream's own buffer may hold, so that only a real read sees a patch.
        String[] filler = new String[255];
        Arrays.fill(filler, "xxxxxxx");
        List<byte[][]> first = new ArrayList<>();
        List<byte[][]> last = new ArrayList<>();
        first.add(Dict.readings("ding"));
        for (int i = 0; i < 30; i++) {
            first.add(Dict.readings(filler));
            last.add(Dict.readings(filler));
        }
        last.add(Dict.readings("yu"));
        byte[] dict = new Dict(0x4E00).section(0x4E00, first).section(0x9000, last).build();
        Path copy = Files.write(dir.resolve("lazy.dat"), dict);
        assertEquals(0, init(copy, 0, dict.length));
        assertArrayEquals(new String[] {"ding"}, Glyphtone.GetPinyinStr(0x4E00));
        try (RandomAccessFile raf = new RandomAccessFile(copy.toFile(), "rw")) {
            for (String text : new String[] {"ding", "yu"}) {
                raf.seek(indexOf(dict, text));
                raf.write(text.toUpperCase(Locale.ROOT).getBytes(StandardCharsets.US_ASCII));
            }
        }
        assertArrayEquals(new String[] {"ding"}, Glyphtone.GetPinyinStr(0x4E00));
        assertArrayEquals(new String[] {"YU"}, Glyphtone.GetPinyinStr(0x9000 + 30));
    }

    private static int indexOf(byte[] haystack, String text) {
        byte[] needle = text.getBytes(StandardCharsets.US_ASCII);
        int found = -1;
        outer:
        for (int i = 0; i + needle.length <= haystack.length; i++) {
            for (int j = 0; j < needle.length; j++) {
                if (haystack[i + j] != needle[j]) continue outer;
            }
            if (found >= 0) throw new AssertionError(text + " occurs twice");
            found = i;
        }
        if (found < 0) throw new AssertionError(text + " not found");
        return found;
    }

    @Test
    void cyclesLeaveNoDescriptorOpen() throws IOException {
        Path writeOnlyFile = dir.resolve("write-only.dat");
        try (FileInputStream in = new FileInputStream(file.toFile());
                FileOutputStream out = new FileOutputStream(writeOnlyFile.toFile())) {
            FileDescriptor fd = in.getFD();
            FileDescriptor writeOnly = out.getFD();
            List<String> own = OpenDescriptors.on(file, writeOnlyFile);
            assertEquals(2, own.size(), "the test's own two descriptors alone: " + own);
            // What is looked for is the manager's duplicate itself.
            Glyphtone.InitLib(fd, main.intOffset(), main.intLength());
            assertEquals(3, OpenDescriptors.on(file, writeOnlyFile).size(), "with a manager");
            Glyphtone.Release();
            for (int i = 0; i < 1000; i++) {
                Glyphtone.InitLib(fd, main.intOffset(), main.intLength());
                Glyphtone.InitLib(fd, second.intOffset(), second.intLength());  // stream not taken: closed
                Glyphtone.GetPinyinStr(FOUR);
                Glyphtone.GetPinyinStr(LAST);
                Glyphtone.Release();
                Glyphtone.InitLib(fd, main.intOffset() + 1, main.intLength());  // rejected
                Glyphtone.GetPinyinStr(FOUR);
                Glyphtone.Release();
                Glyphtone.InitLib(writeOnly, 0, 58);  // no stream opens on it
            }
            List<String> after = OpenDescriptors.on(file, writeOnlyFile);
            assertTrue(own.equals(after), () -> "descriptors after 1000 cycles: " + OpenDescriptors.brief(after)
                    + ", before them " + own);
        }
        log.take();
        assertArrayEquals(PLEASE_INIT, Glyphtone.GetPinyinStr(FOUR));
    }
}
