package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.corvane.contact.testsupport.Manifests;
import com.corvane.contact.testsupport.OpenDescriptors;
import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.internal.BundleFile;
import com.corvane.contact.util.internal.Natives;
import com.corvane.contact.util.internal.Registry;
import com.corvane.contact.util.internal.TableKind;
import com.corvane.contact.util.phonenuminfo.Dialmark;
import com.corvane.contact.util.pinyinlib.Glyphtone;
import java.io.FileDescriptor;
import java.io.IOException;
import java.io.StringReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.api.io.TempDir;

/**
 * Whatever a registration throws, an Error included: every descriptor it
 * opened is closed and the data registered before answers as before; a
 * library without its JNI functions is an IllegalStateException naming it;
 * and the data before is registered again only while its file is the one
 * it was.
 */
class FailureTest {
    @TempDir Path dir;

    @AfterEach
    void release() {
        ContactData.release();
    }

    /** The real natives, but one call, the {@code at}-th registration of a table, throws {@code thrown}. */
    static final class Failing implements Natives {
        final int at;
        final Throwable thrown;
        int calls;

        Failing(int at, Throwable thrown) {
            this.at = at;
            this.thrown = thrown;
        }

        private void maybeThrow() {
            if (++calls != at) return;
            if (thrown instanceof Error) throw (Error) thrown;
            throw (RuntimeException) thrown;
        }

        @Override
        public void probe(TableKind.Library library) {
            // the real libraries are there
        }

        @Override
        public int registerDialmark(int kind, FileDescriptor fd, long offset, long length, int key) {
            maybeThrow();
            return Dialmark.initFileHandlerNative(kind, fd, offset, length, key);
        }

        @Override
        public int registerGlyphtone(FileDescriptor fd, int offset, int length) {
            maybeThrow();
            return Glyphtone.InitLib(fd, offset, length);
        }

        @Override
        public void release(TableKind.Library library) {
            if (library == TableKind.Library.DIALMARK) Dialmark.ReleaseNative();
            else Glyphtone.Release();
        }
    }

    @TestFactory
    Stream<DynamicTest> anErrorInsideRegisterClosesWhatItOpenedAndKeepsTheDataBefore() throws IOException {
        Path copy = Files.copy(DefaultData.bundle(), dir.resolve("copy.bin"));
        String manifest = DefaultData.manifestText();
        Object[][] cases = {
            {"OutOfMemoryError at the first table", new OutOfMemoryError("planted"), 1},
            {"OutOfMemoryError at the dictionary", new OutOfMemoryError("planted"), 5},
            {"a RuntimeException half way", new IllegalArgumentException("planted"), 20},
        };
        List<DynamicTest> tests = new ArrayList<>();
        for (Object[] c : cases) {
            tests.add(DynamicTest.dynamicTest((String) c[0], () -> {
                DefaultData.register();
                String before = ContactDataTest.oldAnswers();
                List<String> held = OpenDescriptors.on(DefaultData.bundle());
                Throwable t = assertThrows(Throwable.class, () -> Registry.register(new Failing((Integer) c[2],
                        (Throwable) c[1]), BundleFile.Source.of(copy.toFile()), 0, new StringReader(manifest)));
                assertSame(c[1], t);
                assertEquals(List.of(), OpenDescriptors.on(copy), "descriptors left on the refused bundle");
                // As many as before: the data before registered again, each table's duplicate anew.
                assertEquals(held.size(), OpenDescriptors.on(DefaultData.bundle()).size(),
                        OpenDescriptors.brief(OpenDescriptors.on(DefaultData.bundle())));
                assertEquals(before, ContactDataTest.oldAnswers());
            }));
        }
        return tests.stream();
    }

    /**
     * A registered bundle rewritten in place, then a registration refused:
     * the data before cannot be registered again as it was, so nothing is,
     * and the refusal says why, rather than answering from a mix of two files.
     */
    @Test
    void theDataBeforeIsNotRegisteredAgainWhenItsFileChanged() throws IOException {
        byte[] bytes = Files.readAllBytes(DefaultData.bundle());
        Path bundle = Files.write(dir.resolve("changing.bin"), bytes);
        Path manifest = Files.writeString(dir.resolve("changing.manifest"), DefaultData.manifestText());
        ContactData.register(bundle.toFile(), manifest.toFile());
        bytes[bytes.length - 1] ^= 1;
        Files.write(bundle, bytes);  // in place: what the Javadoc says never to do
        String refused = Manifests.withIdentity(DefaultData.manifestText().replaceFirst("\npinyin\t0\t[0-9]+\t",
                "\npinyin\t0\t0\t"), Files.readAllBytes(DefaultData.bundle()));
        IOException e = assertThrows(IOException.class,
                () -> ContactData.register(DefaultData.bundle().toFile(), Files.writeString(dir.resolve("refused.manifest"),
                        refused, StandardCharsets.UTF_8).toFile()));
        assertTrue(e.getMessage().contains("was refused: -1; the data registered before could not be registered again"
                + " (its bundle is not the one it was: the bundle's CRC-32 is "), e.getMessage());
        assertTrue(e.getMessage().endsWith("), so nothing is registered"), e.getMessage());
        assertEquals(false, ContactData.isRegistered());
        assertEquals(List.of(), OpenDescriptors.on(bundle, DefaultData.bundle()), "descriptors left");
    }

    /**
     * The caller's descriptor on another file than the manifest names (what
     * a descriptor closed during register and its number reused reads): the
     * identity refuses it, and the data before answers.
     */
    @Test
    void aDescriptorOnAnotherFileIsRefused() throws IOException {
        DefaultData.register();
        String before = ContactDataTest.oldAnswers();
        IOException e = assertThrows(IOException.class, () -> ContactDataTest.register(LifecycleTest.other(), 0,
                DefaultData.manifestText()));
        assertTrue(e.getMessage().startsWith("the bundle"), e.getMessage());
        assertEquals(before, ContactDataTest.oldAnswers());
    }
}
