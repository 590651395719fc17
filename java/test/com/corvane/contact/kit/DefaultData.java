package com.corvane.contact.kit;

import com.corvane.contact.util.ContactData;
import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.Reader;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** The default data bundle (system property contact.bundle), and the case tables of the test resources. */
final class DefaultData {
    private DefaultData() {}

    static Path bundle() {
        String path = System.getProperty("contact.bundle");
        if (path == null) throw new IllegalStateException("no contact.bundle property: run the tests through CTest");
        return Path.of(path);
    }

    static Path manifest() {
        String name = bundle().getFileName().toString();
        return bundle().resolveSibling(name.substring(0, name.lastIndexOf('.')) + ".manifest");
    }

    static String manifestText() {
        try {
            return Files.readString(manifest());
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    static Reader manifestReader() throws IOException {
        return Files.newBufferedReader(manifest(), StandardCharsets.UTF_8);
    }

    /** Registers the default bundle with both libraries, as a desktop app does at start. */
    static void register() {
        try {
            ContactData.register(bundle().toFile(), manifest().toFile());
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /**
     * The rows of a tab-separated case table among the test resources: '#'
     * starts a comment line, missing fields at the end are empty, and
     * {@code \\uXXXX} stands for that char, so that a case can show an
     * invisible one.
     */
    static List<String[]> cases(String resource, int columns) {
        List<String[]> rows = new ArrayList<>();
        try (InputStream in = DefaultData.class.getClassLoader().getResourceAsStream(resource)) {
            if (in == null) throw new IllegalStateException("no test resource " + resource);
            BufferedReader r = new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8));
            for (String line; (line = r.readLine()) != null; ) {
                if (line.startsWith("#")) continue;
                String[] f = line.split("\t", -1);
                if (f.length > columns) throw new IllegalStateException(resource + ": too many fields: " + line);
                String[] row = Arrays.copyOf(f, columns);
                for (int i = f.length; i < columns; i++) row[i] = "";
                for (int i = 0; i < f.length; i++) row[i] = unescape(row[i]);
                rows.add(row);
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        return rows;
    }

    private static String unescape(String field) {
        if (field.indexOf("\\u") < 0) return field;
        StringBuilder b = new StringBuilder(field.length());
        for (int i = 0; i < field.length(); i++) {
            if (field.startsWith("\\u", i) && i + 6 <= field.length()) {
                b.append((char) Integer.parseInt(field.substring(i + 2, i + 6), 16));
                i += 5;
            } else {
                b.append(field.charAt(i));
            }
        }
        return b.toString();
    }
}
