package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.corvane.contact.testsupport.Manifests;
import com.corvane.contact.testsupport.OpenDescriptors;
import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.internal.TableKind;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import com.corvane.contact.util.pinyinlib.PinyinNames;
import com.corvane.contact.util.pinyinlib.PinyinNames.Style;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.io.TempDir;

/**
 * The Java-read kinds as a bundle carries them: what a bundle answers
 * without each (an older tool's), with a newer layout of each (skipped), with
 * a kind this kit does not know (skipped), and the size bounds that keep a
 * manifest from making the kit allocate what no table needs.
 */
class BundleKindsTest {
    @TempDir Path dir;

    @AfterEach
    void release() {
        ContactData.release();
    }

    /**
     * Registers the bytes as a bundle with the manifest, its identity line
     * made for them; each in new files, never over a registered one. Whether
     * it registers or not, the kit keeps no descriptor on a refused file.
     */
    void register(byte[] bundle, String manifest) throws IOException {
        Path b = Files.write(Files.createTempFile(dir, "bundle", ".bin"), bundle);
        Path m = Files.writeString(Files.createTempFile(dir, "bundle", ".manifest"), Manifests.withIdentity(manifest, bundle));
        try {
            ContactData.register(b.toFile(), m.toFile());
        } catch (IOException | RuntimeException e) {
            assertEquals(List.of(), OpenDescriptors.on(b, m), "descriptors left on a refused bundle");
            throw e;
        }
    }

    static String[] line(String kind) {
        return DefaultData.manifestText().lines().filter(l -> l.startsWith(kind + "\t")).findFirst().orElseThrow()
                .split("\t");
    }

    static String without(String... kinds) {
        return Stream.of(DefaultData.manifestText().split("\n"))
                .filter(l -> Stream.of(kinds).noneMatch(k -> l.startsWith(k + "\t"))).collect(Collectors.joining("\n"));
    }

    /**
     * What the Java-read kinds show, one part each in their order: region,
     * words, surnames, version, services, formats, readings, and whether a
     * traditional form reads as its simplified one (true also without the
     * surname rules it takes).
     */
    static String answers() {
        return NumberLocator.locate("+852 2345 6789").place() + "|" + PinyinNames.toPinyin("厦门", Style.TONE_MARK, " ")
                + "|" + PinyinNames.toPinyin("曾小明", Style.TONE_MARK, " ") + "|" + ContactData.dataVersion()
                + "|" + NumberLocator.locate("11185") + " " + NumberLocator.locate("95588").place()
                + "|" + NumberLocator.locate("0101234567").e164()  // Beijing's numbers have 8 digits
                + "|" + PinyinNames.toPinyin("𬭬明", Style.TONE_MARK, " ")
                + "|" + PinyinNames.toPinyin("單立文", Style.TONE_MARK, " ").equals(PinyinNames.toPinyin("单立文", Style.TONE_MARK, " "));
    }

    @Test
    void theDefaultBundleCarriesItsVersion() {
        DefaultData.register();
        String version = ContactData.dataVersion();
        assertTrue(version.matches("\\d{4}-\\d{2}-\\d{2}; .*libphonenumber .*Unihan .*"), version);
        assertEquals("中国香港|xià mén|zēng xiǎo míng|" + version + "|SERVICE 11185 place=中国邮政 中国工商银行||huì míng|true",
                answers());
    }

    /**
     * Each Java-read table left out (as an older tool's bundle has no
     * surnames or version), or of a newer layout version (skipped: as if it
     * were not there): the bundle registers and answers without it.
     */
    @TestFactory
    Stream<DynamicTest> withoutEachTableOrWithANewerLayoutOfIt() throws IOException {
        byte[] bundle = Files.readAllBytes(DefaultData.bundle());
        DefaultData.register();
        String[] full = answers().split("\\|", -1);
        ContactData.release();
        String[] missing = {"", "shà mén", "céng xiǎo míng", "", "UNKNOWN 11185 ", "+86101234567", "𬭬 míng", "false"};
        TableKind[] kinds = KindTablesTest.JAVA_KINDS;
        return Stream.of(kinds).flatMap(kind -> {
            int i = Arrays.asList(kinds).indexOf(kind);
            String[] want = full.clone();
            want[i] = missing[i];
            String expected = String.join("|", want);
            return Stream.of(
                    DynamicTest.dynamicTest("no " + kind.manifestName() + " table", () -> {
                        register(bundle, without(kind.manifestName()));
                        assertEquals(expected, answers());
                    }),
                    DynamicTest.dynamicTest(kind.manifestName() + " table of layout version 2", () -> {
                        byte[] newer = bundle.clone();
                        int at = Integer.parseInt(line(kind.manifestName())[2]);
                        // The layout version: u32 at 0 in a word table, u16 after the magic in the others.
                        newer[at + (kind == TableKind.WORDS ? 0 : 4)] = 2;
                        register(newer, DefaultData.manifestText());
                        assertEquals(expected, answers());
                    }));
        });
    }

    /** A kind this kit does not know, from a newer tool: skipped, the rest registered. */
    @Test
    void anUnknownKindIsSkipped() throws IOException {
        byte[] bundle = Files.readAllBytes(DefaultData.bundle());
        DefaultData.register();
        String full = answers();
        register(bundle, DefaultData.manifestText() + "nextkind\t0\t0\t16\n");
        assertEquals(full, answers());
    }

    /**
     * A Java-read table is read into memory: its length is bounded before
     * anything is allocated, by the bundle's size and by its kind's limit
     * (words: 4 MiB, in a bundle padded past it), unless its header says it
     * is of a newer layout, which is skipped whatever its length.
     */
    @Test
    void aJavaReadTableIsBoundedBeforeItIsRead() throws IOException {
        byte[] bundle = Files.readAllBytes(DefaultData.bundle());
        int max = TableKind.WORDS.maxBytes();
        byte[] padded = Arrays.copyOf(bundle, bundle.length + max + 1);
        String[] words = line("words");
        IOException huge = assertThrows(IOException.class,
                () -> register(padded, without("words") + "\nwords\t0\t0\t2147483647\n"));
        assertTrue(huge.getMessage().contains("lies outside the bundle's"), huge.getMessage());
        IOException over = assertThrows(IOException.class,
                () -> register(padded, without("words") + "\nwords\t0\t" + bundle.length + "\t" + (max + 1) + "\n"));
        assertTrue(over.getMessage().endsWith("has " + (max + 1) + " bytes, more than the " + max + " its kind may have"),
                over.getMessage());
        // A newer layout past the limit: its header read, the rest not.
        byte[] newer = padded.clone();
        System.arraycopy(bundle, Integer.parseInt(words[2]), newer, bundle.length, 12);
        newer[bundle.length] = 2;
        register(newer, without("words") + "\nwords\t0\t" + bundle.length + "\t" + (max + 1) + "\n");
        assertEquals("shà mén", PinyinNames.toPinyin("厦门", Style.TONE_MARK, " "));
    }
}
