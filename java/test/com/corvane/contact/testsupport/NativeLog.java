package com.corvane.contact.testsupport;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;

/**
 * The native log lines ("I/tag: message") that the libraries' host log writes
 * to the JVM's standard error, which run-tests.sh sends to the file named by
 * the system property native.log. Each call of {@link #take} answers the lines
 * written since the previous one.
 */
public final class NativeLog implements AutoCloseable {
    private final RandomAccessFile file;
    private long position;

    public NativeLog() {
        String path = System.getProperty("native.log");
        if (path == null) {
            throw new IllegalStateException("no native.log property: run the tests through java/run-tests.sh");
        }
        try {
            file = new RandomAccessFile(path, "r");
            position = file.length();
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** The lines written since the last call, without their line ends. */
    public List<String> take() {
        try {
            long end = file.length();
            byte[] bytes = new byte[Math.toIntExact(end - position)];
            file.seek(position);
            file.readFully(bytes);
            position = end;
            if (bytes.length == 0) return List.of();
            String text = new String(bytes, StandardCharsets.UTF_8);
            // Every line is written whole, so a missing last line end is a fault.
            if (!text.endsWith("\n")) return List.of(text.split("\n", -1));
            return Arrays.asList(text.substring(0, text.length() - 1).split("\n", -1));
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    @Override
    public void close() throws IOException {
        file.close();
    }
}
