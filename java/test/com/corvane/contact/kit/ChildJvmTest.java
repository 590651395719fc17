package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import javax.tools.ToolProvider;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.api.io.TempDir;

/** The kit in JVMs set up as this one cannot be: without the libraries, with a stand-in for Android's Os. */
class ChildJvmTest {
    @TempDir static Path scratch;

    /** KitProbe's output lines in a new JVM with the given options (CheckJNI on, this class path). */
    static List<String> probe(List<String> options, String... args) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>();
        command.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
        command.add("-Xcheck:jni");
        // JDK 24 and later warn at System.loadLibrary without it; JDK 17 takes it silently.
        command.add("--enable-native-access=ALL-UNNAMED");
        command.addAll(options);
        if (!options.contains("-cp")) {
            command.add("-cp");
            command.add(System.getProperty("java.class.path"));
        }
        command.add(KitProbe.class.getName());
        command.addAll(Arrays.asList(args));
        Process p = new ProcessBuilder(command).redirectErrorStream(true).start();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertEquals(0, p.waitFor(), out);
        List<String> lines = new ArrayList<>();
        for (String line : out.split("\n")) {
            // The host log's lines go; any other line, a CheckJNI warning too, must be one the test expects.
            if (!line.startsWith("I/") && !line.startsWith("E/")) lines.add(line);
        }
        return lines;
    }

    /**
     * A stand-in for Android's android.system.Os, compiled into a folder of
     * its own: dup opens the file again (/proc/self/fd), pread reads it
     * positionally, and each call is counted.
     */
    static Path fakeAndroidOs() throws IOException {
        Path dir = scratch;
        Path source = Files.createDirectories(dir.resolve("src/android/system")).resolve("Os.java");
        Files.writeString(source, """
                package android.system;

                import java.io.FileDescriptor;
                import java.io.IOException;
                import java.io.RandomAccessFile;
                import java.lang.reflect.Field;
                import java.util.IdentityHashMap;
                import java.util.Map;

                public final class Os {
                    public static int dups, closes, preads;
                    private static final Map<FileDescriptor, RandomAccessFile> OPEN = new IdentityHashMap<>();

                    public static synchronized FileDescriptor dup(FileDescriptor fd) throws Exception {
                        Field number = FileDescriptor.class.getDeclaredField("fd");
                        number.setAccessible(true);
                        RandomAccessFile file = new RandomAccessFile("/proc/self/fd/" + number.getInt(fd), "r");
                        OPEN.put(file.getFD(), file);
                        dups++;
                        return file.getFD();
                    }

                    public static synchronized int pread(FileDescriptor fd, byte[] bytes, int at, int count, long offset)
                            throws IOException {
                        RandomAccessFile file = OPEN.get(fd);
                        file.seek(offset);
                        preads++;
                        return Math.max(0, file.read(bytes, at, count));
                    }

                    public static synchronized void close(FileDescriptor fd) throws IOException {
                        OPEN.remove(fd).close();
                        closes++;
                    }

                    public static synchronized int open() {
                        return OPEN.size();
                    }
                }
                """);
        Path classes = Files.createDirectories(dir.resolve("classes"));
        int rc = ToolProvider.getSystemJavaCompiler().run(null, null, null, "-d", classes.toString(), source.toString());
        assertEquals(0, rc, "compiling the stand-in for android.system.Os");
        return classes;
    }

    static String libraryPath() {
        return "-Djava.library.path=" + System.getProperty("java.library.path");
    }

    /**
     * A libDialmark.so that loads but lacks its JNI functions (an empty
     * library, compiled here, found first on java.library.path): register
     * and every kit call say so, naming it, and no try leaves a descriptor.
     */
    @Test
    void aLibraryWithoutItsJniFunctionsIsNamedAndLeaksNothing() throws Exception {
        Path lib = Files.createDirectories(scratch.resolve("stand-in"));
        Path c = Files.writeString(lib.resolve("empty.c"), "int contact_stand_in;\n");
        Process cc = new ProcessBuilder("cc", "-shared", "-fPIC", "-o", lib.resolve("libDialmark.so").toString(),
                c.toString()).redirectErrorStream(true).start();
        String ccOut = new String(cc.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertEquals(0, cc.waitFor(), "cc: " + ccOut);
        String unlinked = "java.lang.IllegalStateException: the native library libDialmark.so loads but lacks its"
                + " JNI functions (not a build of this kit's sources?): java.lang.UnsatisfiedLinkError: ";
        List<String> got = probe(List.of("-Djava.library.path=" + lib + ":" + System.getProperty("java.library.path")),
                "unlinked", DefaultData.bundle().toString());
        List<String> shape = new ArrayList<>();
        for (String line : got) {
            shape.add(line.contains(" -> " + unlinked) && line.contains("seachPhoneNumNative")
                    ? line.substring(0, line.indexOf(" -> ")) + " -> unlinked" : line);
        }
        assertEquals(List.of("register 1 -> unlinked", "descriptors on the bundle: 0",
                "register 2 -> unlinked", "descriptors on the bundle: 0",
                "register 3 -> unlinked", "descriptors on the bundle: 0",
                "locate -> unlinked", "toPinyin -> unlinked", "release -> released"), shape, String.join("\n", got));
    }

    /** Every kit call, each time, names the library and where it was looked for; the raw class as ever. */
    @Test
    void withoutTheLibrariesEveryCallSaysWhichAndWhere() throws Exception {
        String missing = "java.lang.IllegalStateException: the native library libDialmark.so could not be loaded"
                + " (looked for in java.library.path=/nowhere): java.lang.UnsatisfiedLinkError: no Dialmark in"
                + " java.library.path: /nowhere; the native library libGlyphtone.so could not be loaded (looked for in"
                + " java.library.path=/nowhere): java.lang.UnsatisfiedLinkError: no Glyphtone in java.library.path: /nowhere";
        List<String> want = new ArrayList<>();
        for (int round = 1; round <= 2; round++) {
            for (String call : new String[] {"register", "locate", "toPinyin", "indexLetter", "sortKey", "searchKey",
                    "hold"}) {
                want.add(call + " " + round + " -> " + missing);
            }
            want.add("release " + round + " -> released");  // harmless, as with nothing registered
        }
        want.add("isRegistered -> false");
        // The raw class loads its library itself, as it always did.
        want.add("Dialmark 1 -> java.lang.NoClassDefFoundError: Could not initialize class"
                + " com.corvane.contact.util.phonenuminfo.Dialmark");
        want.add("Dialmark 2 -> java.lang.NoClassDefFoundError: Could not initialize class"
                + " com.corvane.contact.util.phonenuminfo.Dialmark");
        assertEquals(want, probe(List.of("-Djava.library.path=/nowhere"), "calls", DefaultData.bundle().toString()));
    }

    /**
     * On Android register reads through a descriptor of its own: the
     * caller's gets no stream, however often it registers. A desktop JVM
     * gives the kit none: one stream per register, the documented weaker mode.
     */
    @Test
    void noStreamStaysAttachedToTheCallersDescriptorOnAndroid() throws Exception {
        String located = "MOBILE 13800138000 operator=\\u4e2d\\u56fd\\u79fb\\u52a8 place=\\u5317\\u4eac\\u5e02";
        assertEquals(List.of("registered 200 times; streams attached besides the caller's: 0", located),
                probe(List.of(libraryPath(), "--add-opens", "java.base/java.io=ALL-UNNAMED",
                        "-cp", fakeAndroidOs() + ":" + System.getProperty("java.class.path")), "streams",
                        DefaultData.bundle().toString(), "200"));
        assertEquals(List.of("registered 20 times; streams attached besides the caller's: 20", located),
                probe(List.of(libraryPath(), "--add-opens", "java.base/java.io=ALL-UNNAMED"), "streams",
                        DefaultData.bundle().toString(), "20"));
    }

    /**
     * Register on an interrupted thread, then registrations a library
     * refuses: with the kit's own descriptor on the file (Android's
     * Os.dup), and without one (a desktop JVM), where the kit reads the
     * caller's descriptor on a thread of its own. Either way an interrupt
     * changes nothing and a refused registration keeps the old data while
     * the caller's descriptor is open; once the caller closed it, only the
     * kit's own descriptor can register the old data again: without one,
     * the one case where a refusal leaves nothing registered.
     */
    @TestFactory
    Stream<DynamicTest> interruptsAndRefusalsWithAndWithoutADescriptorOfItsOwn() throws IOException {
        String located = "MOBILE 13800138000 operator=\\u4e2d\\u56fd\\u79fb\\u52a8 place=\\u5317\\u4eac\\u5e02";
        List<String> lines = Stream.of(DefaultData.manifestText().split("\n")).collect(Collectors.toList());
        int pinyin = 1 + lines.indexOf(lines.stream().filter(l -> l.startsWith("pinyin\t")).findFirst().orElseThrow());
        String refused = "java.io.IOException: the pinyin table (manifest line " + pinyin + ") was refused: -1";
        List<String> before = List.of(
                "interrupted register -> registered",
                "interrupt status kept: true",
                "descriptor valid: true, position 10, reads 4",
                "refused register -> " + refused,
                "after it -> " + located + " zeng xiao ming");
        List<String> kept = List.of(
                "caller's descriptor closed, refused again -> " + refused,
                "after it -> " + located);
        List<String> android = new ArrayList<>(kept);
        // Four registrations, two refused: four descriptors of its own, each closed, every read through pread.
        android.add("android.system.Os: dup 4, close 4, open 0, reads through pread: true");
        Object[][] cases = {
            {"Android's Os.dup and Os.pread", List.of(libraryPath(), "--add-opens", "java.base/java.io=ALL-UNNAMED",
                "-cp", fakeAndroidOs() + ":" + System.getProperty("java.class.path")), android},
            {"without", List.of(libraryPath()), List.of(
                "caller's descriptor closed, refused again -> " + refused + "; the data registered before could"
                        + " not be registered again (its descriptor was closed), so nothing is registered",
                "after it -> java.lang.IllegalStateException: no contact data registered: call ContactData.register"
                        + " first (and again after ContactData.release)")},
        };
        return Stream.of(cases).map(c -> DynamicTest.dynamicTest((String) c[0], () -> {
            List<String> want = new ArrayList<>(before);
            @SuppressWarnings("unchecked")
            List<String> after = (List<String>) c[2];
            want.addAll(after);
            @SuppressWarnings("unchecked")
            List<String> options = (List<String>) c[1];
            assertEquals(want, probe(options, "reregister", DefaultData.bundle().toString()));
        }));
    }
}
