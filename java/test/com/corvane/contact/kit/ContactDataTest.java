package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.corvane.contact.testsupport.Manifests;
import com.corvane.contact.testsupport.OpenDescriptors;
import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.internal.TableKind;
import com.corvane.contact.util.phonenuminfo.Dialmark;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import com.corvane.contact.util.pinyinlib.Glyphtone;
import com.corvane.contact.util.pinyinlib.PinyinNames;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.StringReader;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import java.util.zip.CRC32;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.api.io.TempDir;

/** Registration of a whole bundle through its manifest, and every way it is refused. */
class ContactDataTest {
    static final int START = 4099;
    @TempDir static Path dir;
    static Path container;
    static byte[] bundle;

    @BeforeAll
    static void writeContainer() throws IOException {
        bundle = Files.readAllBytes(DefaultData.bundle());
        byte[] apk = new byte[START + bundle.length + 7];
        Arrays.fill(apk, (byte) 'A');
        System.arraycopy(bundle, 0, apk, START, bundle.length);
        container = Files.write(dir.resolve("app.apk"), apk);
    }

    @BeforeEach
    @AfterEach
    void nothingRegistered() {
        ContactData.release();
    }

    static long crc(byte[] bytes) {
        CRC32 c = new CRC32();
        c.update(bytes);
        return c.getValue();
    }

    /** The manifest with the given identity line right after its header (any identity line it had removed). */
    static String withIdentity(String identity) {
        String[] lines = Manifests.withoutIdentity(DefaultData.manifestText()).split("\n");
        String rest = Stream.of(lines).skip(1).collect(Collectors.joining("\n"));
        return lines[0] + "\n" + (identity == null ? "" : identity + "\n") + rest + "\n";
    }

    /** The manifest with the identity line the tool writes for it and the default bundle. */
    static String identified(String manifest) {
        return Manifests.withIdentity(manifest, bundle);
    }

    static String identity(long size, long crc) {
        return String.format(Locale.ROOT, "# bundle size=%d crc32=%08x", size, crc);
    }

    static void register(Path file, long start, String manifest) throws IOException {
        try (FileInputStream in = new FileInputStream(file.toFile())) {
            ContactData.register(in.getFD(), start, new StringReader(manifest));
        }
    }

    static void assertNothingRegistered() {
        assertEquals("", Dialmark.seachPhoneNumNative("010"));
        assertArrayEquals(new String[] {"", ""}, Dialmark.seachMobileNumNative("13800138000", 138));
        assertArrayEquals(new String[] {Glyphtone.NOT_INITIALISED}, Glyphtone.GetPinyinStr('中'));
    }

    @Test
    void registersTheBundleInsideALargerFileAndLeavesTheDescriptorAsItWas() throws IOException {
        // The natives' tables: each holds a duplicate of the descriptor (the kit reads its own kinds at register).
        long tables = DefaultData.manifestText().lines().filter(l -> !l.startsWith("#"))
                .filter(l -> TableKind.forManifestName(l.split("\t")[0]).library() != TableKind.Library.JAVA).count();
        // The identity line in both forms: the older tool's, and one that covers the table lines too.
        for (String manifest : new String[] {withIdentity(identity(bundle.length, crc(bundle))),
                identified(DefaultData.manifestText())}) {
            try (FileInputStream in = new FileInputStream(container.toFile())) {
                assertEquals(10, in.read(new byte[10]));
                // The check reads positionally: a refused bundle leaves the shared position alone.
                assertThrows(IOException.class, () -> ContactData.register(in.getFD(), START,
                        new StringReader(withIdentity(identity(bundle.length, crc(bundle) ^ 1)))));
                assertEquals(10, in.getChannel().position(), "the shared file position");
                ContactData.register(in.getFD(), START, new StringReader(manifest));
                assertEquals(1, in.getChannel().read(ByteBuffer.allocate(1), 0), "the descriptor is still open");
            }
            // The test's descriptor is closed; what remain are the libraries' duplicates, one per
            // table (a desktop JVM gives the kit no descriptor of its own on the caller's).
            assertEquals(tables, OpenDescriptors.on(container).size(), "duplicates held");
            assertEquals("北京市", NumberLocator.locate("+86 138 0013 8000").place());
            assertEquals("广东省深圳市", Dialmark.seachPhoneNumNative("0755"));
            assertEquals("zhōng", Glyphtone.GetPinyinStr('中')[0]);
            // Registering again replaces what was there instead of being refused.
            register(container, START, manifest);
            assertEquals("北京市", Dialmark.seachPhoneNumNative("010"));
        }
        ContactData.release();
        assertNothingRegistered();
        assertEquals(List.of(), OpenDescriptors.on(container), "descriptors left open");
    }

    @TestFactory
    Stream<DynamicTest> refusalsNameTheirCauseAndKeepTheDataRegisteredBefore() {
        long size = bundle.length;
        long crc = crc(bundle);
        String plain = Manifests.withoutIdentity(DefaultData.manifestText());
        int lines = plain.split("\n").length;
        int pinyin = 1 + Arrays.asList(plain.split("\n")).indexOf(
                Stream.of(plain.split("\n")).filter(l -> l.startsWith("pinyin\t")).findFirst().orElseThrow());
        Object[][] cases = {
            {"another CRC", withIdentity(identity(size, crc ^ 1)), "the bundle's CRC-32 is"},
            {"longer than the file", withIdentity(identity(size + 1, crc)), "the bundle has " + size + " bytes"},
            {"shorter than its tables", withIdentity(identity(size - 1, crc)), "lies outside the bundle's"},
            {"identity in upper case", withIdentity(String.format("# bundle size=%d crc32=%08X", size, crc | 0xA)),
                "manifest line 2: expected \"# bundle size=N crc32=XXXXXXXX\" (8 lowercase hex digits)"},
            {"identity without size", withIdentity("# bundle crc32=00000000"), "found \"# bundle crc32=00000000\""},
            {"no identity line", plain, "the manifest has no identity line (\"# identity size=N crc32=XXXXXXXX"
                + " tables=XXXXXXXX\"): write the bundle and its manifest with \"contactdata bundle\""},
            {"three fields", plain + "area\t0\t0\n", "manifest line " + (lines + 1) + ": expected kind"},
            {"key not a number", plain + "haoduan\t13x\t0\t10\n", "the key \"13x\" is not a decimal number"},
            {"negative offset", plain + "area\t0\t-5\t10\n", "the offset -5 is too small (at least 0)"},
            {"no table", "# contactdata manifest 1\n", "the manifest lists no table"},
            // Every table before it was registered, the dictionary included: all released again.
            {"a kind twice", plain + "area\t0\t0\t10\n", "manifest line " + (lines + 1) + ": a second area table (first on line 3)"},
            {"a key twice", plain + "haoduan\t138\t0\t10\n", "manifest line " + (lines + 1) + ": a second haoduan table under key 138"},
            {"area beyond the int range", plain.replaceFirst("\narea\t0\t0\t", "\narea\t0\t3000000000\t"),
                "manifest line 3: the offset 3000000000 is too large (at most 2147483647)"},
            {"dictionary beyond 2 GiB", plain.replaceFirst("\npinyin\t0\t[0-9]+\t", "\npinyin\t0\t3000000000\t"),
                "manifest line " + pinyin + ": the offset 3000000000 is too large (at most 2147483647)"},
            // The identity line covers the table lines: two regions swapped are refused.
            {"two regions swapped", DefaultData.manifestText().replaceFirst("\nhaoduan\t138\t", "\nhaoduan\tX\t")
                    .replaceFirst("\nhaoduan\t139\t", "\nhaoduan\t138\t").replaceFirst("\nhaoduan\tX\t", "\nhaoduan\t139\t"),
                "manifest line 2: the table lines are not the ones the identity line names"},
            // Refused by the library once the earlier tables were released: those are registered again.
            {"a dictionary the library refuses", identified(plain.replaceFirst("\npinyin\t0\t[0-9]+\t", "\npinyin\t0\t0\t")),
                "the pinyin table (manifest line " + (pinyin + 1) + ") was refused: -1"},
        };
        return Stream.of(cases).map(c -> DynamicTest.dynamicTest((String) c[0], () -> {
            ContactData.release();
            IOException e = assertThrows(IOException.class, () -> register(DefaultData.bundle(), 0, (String) c[1]));
            assertTrue(e.getMessage().contains((String) c[2]), e.getMessage());
            assertNothingRegistered();
            DefaultData.register();
            long generation = ContactData.generation();
            String before = oldAnswers();
            List<String> held = OpenDescriptors.on(DefaultData.bundle());
            assertThrows(IOException.class, () -> register(DefaultData.bundle(), 0, (String) c[1]));
            assertEquals(generation, ContactData.generation());
            assertEquals(before, oldAnswers());
            assertEquals(held.size(), OpenDescriptors.on(DefaultData.bundle()).size(),
                    "as many descriptors as the data before held: " + OpenDescriptors.brief(OpenDescriptors.on(DefaultData.bundle())));
        }));
    }

    static String oldAnswers() {
        return NumberLocator.locate("13800138000") + "|" + NumberLocator.locate("0755") + "|"
                + PinyinNames.toPinyin("曾小明", PinyinNames.Style.TONE_MARK, " ") + "|" + Glyphtone.GetPinyinStr('中')[0];
    }

    @Test
    void refusesWhatIsNoDescriptorOrNoManifest() {
        IOException noFd = assertThrows(IOException.class,
                () -> ContactData.register(new FileDescriptor(), 0, new StringReader(withIdentity(null))));
        assertEquals("no open file descriptor", noFd.getMessage());
        assertThrows(IOException.class, () -> ContactData.register(null, 0, new StringReader("")));
        assertThrows(IOException.class, () -> {
            try (FileInputStream in = new FileInputStream(container.toFile())) {
                ContactData.register(in.getFD(), 0, null);
            }
        });
        IOException past = assertThrows(IOException.class,
                () -> register(DefaultData.bundle(), Long.MAX_VALUE - 5, identified(DefaultData.manifestText())));
        assertTrue(past.getMessage().contains("end past 2^63 - 1 once the start"), past.getMessage());
        IOException beyond = assertThrows(IOException.class,
                () -> register(DefaultData.bundle(), Integer.MAX_VALUE - 5L, identified(DefaultData.manifestText())));
        assertTrue(beyond.getMessage().endsWith("lies beyond 2 GiB, which the library cannot address"), beyond.getMessage());
        assertNothingRegistered();
    }
}
