package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.Test;

/** The kit in JVMs set up as this one cannot be: without the libraries, without Unsafe, with java.io open. */
class ChildJvmTest {
    /** KitProbe's output lines in a new JVM with the given options (CheckJNI on, this class path). */
    static List<String> probe(List<String> options, String... args) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>();
        command.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
        command.add("-Xcheck:jni");
        command.addAll(options);
        command.add("-cp");
        command.add(System.getProperty("java.class.path"));
        command.add(KitProbe.class.getName());
        command.addAll(Arrays.asList(args));
        Process p = new ProcessBuilder(command).redirectErrorStream(true).start();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertEquals(0, p.waitFor(), out);
        List<String> lines = new ArrayList<>();
        for (String line : out.split("\n")) {
            // The host log's lines and CheckJNI's; a CheckJNI warning is a failure like any other line.
            if (!line.startsWith("I/") && !line.startsWith("E/")) lines.add(line);
        }
        return lines;
    }

    static String libraryPath() {
        return "-Djava.library.path=" + System.getProperty("java.library.path");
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

    /** register reads through a descriptor of its own: the caller's gets no stream, however often it registers. */
    @Test
    void noStreamStaysAttachedToTheCallersDescriptor() throws Exception {
        assertEquals(List.of("registered 200 times; streams attached besides the caller's: 0",
                        "MOBILE 13800138000 operator=\\u4e2d\\u56fd\\u79fb\\u52a8 place=\\u5317\\u4eac\\u5e02"),
                probe(List.of(libraryPath(), "--add-opens", "java.base/java.io=ALL-UNNAMED"), "streams",
                        DefaultData.bundle().toString(), "200"));
    }

    /**
     * Where the kit cannot open a descriptor of its own (no sun.misc.Unsafe
     * to read the descriptor's number by, here), it reads the caller's on a
     * thread of its own: interrupts still change nothing, and a refused
     * registration keeps the old data while the caller's descriptor is open.
     * Once the caller closed it, there is nothing to register the old data
     * from again: the one case where a refusal leaves nothing registered.
     */
    @Test
    void withoutADescriptorOfItsOwn() throws Exception {
        String located = "MOBILE 13800138000 operator=\\u4e2d\\u56fd\\u79fb\\u52a8 place=\\u5317\\u4eac\\u5e02";
        List<String> got = probe(List.of(libraryPath(), "--limit-modules", "java.base"), "reregister",
                DefaultData.bundle().toString());
        assertEquals(List.of(
                "interrupted register -> registered",
                "interrupt status kept: true",
                "descriptor valid: true, position 10, reads 4",
                "refused register -> java.io.IOException: the pinyin table (manifest line 59) was refused: -1",
                "after it -> " + located + " zeng xiao ming",
                "caller's descriptor closed, refused again -> java.io.IOException: the pinyin table (manifest line 59)"
                        + " was refused: -1; the data registered before could not be registered again,"
                        + " so nothing is registered",
                "after it -> java.lang.IllegalStateException: no contact data registered: call ContactData.register"
                        + " first (and again after ContactData.release)"), got);
    }

    /** The same steps with the kit's own descriptor: the old data survives the caller's close too. */
    @Test
    void withADescriptorOfItsOwn() throws Exception {
        String located = "MOBILE 13800138000 operator=\\u4e2d\\u56fd\\u79fb\\u52a8 place=\\u5317\\u4eac\\u5e02";
        List<String> got = probe(List.of(libraryPath()), "reregister", DefaultData.bundle().toString());
        assertEquals(List.of(
                "interrupted register -> registered",
                "interrupt status kept: true",
                "descriptor valid: true, position 10, reads 4",
                "refused register -> java.io.IOException: the pinyin table (manifest line 59) was refused: -1",
                "after it -> " + located + " zeng xiao ming",
                "caller's descriptor closed, refused again -> java.io.IOException: the pinyin table (manifest line 59)"
                        + " was refused: -1",
                "after it -> " + located), got);
    }
}
