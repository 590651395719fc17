package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.corvane.contact.testsupport.Manifests;
import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.phonenuminfo.Location;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import com.corvane.contact.util.internal.Regions;
import com.corvane.contact.util.internal.TableKind;
import java.io.ByteArrayOutputStream;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.StringReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The region table as the kit reads it: the breaches the data tool's check
 * reports (tools/tests/BrokenFilesTest.cpp, the same bytes) refuse it whole,
 * and a bundle with a broken one is refused while the data before answers.
 */
class RegionTableTest {
    @TempDir
    Path dir;

    @AfterEach
    void release() {
        ContactData.release();
    }

    private static byte[] bytes(Object... parts) {
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        for (Object p : parts) {
            if (p instanceof String || p instanceof byte[]) {
                byte[] s = p instanceof String ? ((String) p).getBytes(StandardCharsets.UTF_8) : (byte[]) p;
                b.write(s, 0, s.length);
            } else {
                for (int v : (int[]) p) b.write(v);
            }
        }
        return b.toByteArray();
    }

    private static byte[] table(int count, byte[]... records) {
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        byte[] header = bytes("CDRG", new int[] {1, 0, count, 0});
        b.write(header, 0, header.length);
        for (byte[] r : records) b.write(r, 0, r.length);
        return b.toByteArray();
    }

    private static final byte[] US = bytes(new int[] {1, 0, 0, 'U', 'S', 6}, "美国");
    private static final byte[] CANADA = bytes(new int[] {1, 0, 3, 'C', 'A', 0}, "204");

    @Test
    void everyBreachRefusesTheWholeTable() throws IOException {
        Regions.parse(table(2, US, CANADA));
        assertSame(TableKind.NEWER_LAYOUT, Regions.parse(bytes("CDRG", new int[] {2, 0, 1, 0})), "a newer layout");
        Object[][] cases = {
            {bytes("CDRG", new int[] {1}), "shorter than its 8-byte header"},
            {bytes("CDRX", new int[] {1, 0, 1, 0}), "no CDRG magic"},
            {bytes("CDRG", new int[] {0, 0, 1, 0}), "version 0"},
            {table(0), "record count 0"},
            {table(2, US, bytes(new int[] {1, 0, 3, 'C', 'A', 0, '2'})), "record 1 at offset 20: runs past the end"},
            {bytes(table(1, US), "x"), "1 bytes after the last record"},
            {table(1, bytes(new int[] {0xE8, 0x03, 0, 'U', 'S', 0})), "country code 1000"},
            {table(2, US, bytes(new int[] {1, 0, 3, 'C', 'A', 0}, "2a4")), "a leading digit that is no digit"},
            {table(1, bytes(new int[] {1, 0, 0, 'u', 'S', 0})), "neither two letters"},
            {table(1, bytes(new int[] {1, 0, 0, 'U', 'S', 1, 0xFF})), "not UTF-8 text"},
            {table(1, CANADA), "has no main record first"},
            {table(3, US, CANADA, CANADA), "out of order or repeated"},
            {table(2, bytes(new int[] {1, 0, 0, 'U', 'S', 0}), bytes(new int[] {12, 0, 0, 'X', 'X', 0})),
                "begins with the country code +1"},
        };
        for (Object[] c : cases) {
            IOException e = assertThrows(IOException.class, () -> Regions.parse((byte[]) c[0]), (String) c[1]);
            assertTrue(e.getMessage().contains((String) c[1]), e.getMessage());
        }
    }

    /** Registers the default bundle without the tables of the kinds named. */
    private static void registerWithout(String... kinds) throws IOException {
        String manifest = Manifests.withIdentity(Stream.of(DefaultData.manifestText().split("\n"))
                .filter(l -> Stream.of(kinds).noneMatch(k -> l.startsWith(k + "\t"))).collect(Collectors.joining("\n")),
                Files.readAllBytes(DefaultData.bundle()));
        try (FileInputStream in = new FileInputStream(DefaultData.bundle().toFile())) {
            ContactData.register(in.getFD(), 0, new StringReader(manifest));
        }
    }

    @Test
    void aBundleWithoutRegionAndFormatTablesGivesInternationalNumbersNoRegionAndNoGrouping() throws IOException {
        registerWithout("region", "formats");
        Location hk = NumberLocator.locate("+852 2345 6789");
        assertEquals("INTERNATIONAL +85223456789 || +85223456789 +85223456789",
                hk.kind() + " " + hk.number() + " " + hk.regionCode() + "|" + hk.place() + "| " + hk.e164() + " " + hk.formatted());
        assertEquals("+85223456789", NumberLocator.formatAsYouType("+85223456789"));
        assertEquals("+86 138 0013 8000", NumberLocator.formatAsYouType("+8613800138000"));
        assertEquals("CN", NumberLocator.locate("13800138000").regionCode());
    }

    /** An older tool's bundle: no display forms, no trunk prefix after a country code, no area lengths. */
    @Test
    void aBundleWithoutAFormatTableAnswersAsBefore() throws IOException {
        registerWithout("formats");
        String[][] cases = {
            {"+852 2345 6789", "+85223456789 +852 23456789 中国香港"},
            {"+44 (0)20 7946 0958", "+4402079460958 +44 02079460958 英国"},
            {"0101234567", "+86101234567 010 123 4567 北京市"},
        };
        for (String[] c : cases) {
            Location l = NumberLocator.locate(c[0]);
            assertEquals(c[1], l.e164() + " " + l.formatted() + " " + l.place(), c[0]);
        }
        // Behind 0755 typing groups 3-4 until the eighth local digit, not knowing its numbers have eight.
        assertEquals("0755 123 4567", NumberLocator.formatAsYouType("07551234567"));
    }

    @Test
    void aBundleWithABrokenRegionTableIsRefusedAndTheDataBeforeAnswers() throws IOException {
        DefaultData.register();
        assertEquals("中国香港", NumberLocator.locate("+852 2345 6789").place());
        byte[] bundle = Files.readAllBytes(DefaultData.bundle());
        String[] region = DefaultData.manifestText().lines().filter(l -> l.startsWith("region\t")).findFirst()
                .orElseThrow().split("\t");
        bundle[Integer.parseInt(region[2])] = 'X';  // its magic
        Path broken = dir.resolve("broken.bin");
        Files.write(broken, bundle);
        String manifest = Manifests.withIdentity(DefaultData.manifestText(), bundle);
        try (FileInputStream in = new FileInputStream(broken.toFile())) {
            IOException e = assertThrows(IOException.class,
                    () -> ContactData.register(in.getFD(), 0, new StringReader(manifest)));
            assertTrue(e.getMessage().contains("the region table") && e.getMessage().contains("no CDRG magic"), e.getMessage());
        }
        Location hk = NumberLocator.locate("+852 2345 6789");
        assertEquals("HK 中国香港 +852 2345 6789", hk.regionCode() + " " + hk.place() + " " + hk.formatted());
    }
}
