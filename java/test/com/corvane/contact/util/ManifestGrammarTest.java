package com.corvane.contact.util;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.corvane.contact.util.internal.Manifest;
import com.corvane.contact.util.internal.TableKind;
import java.io.BufferedReader;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.StringReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.TestFactory;

/** The manifest's grammar, case by case from the table the data tool's tests read too. */
class ManifestGrammarTest {
    /** The manifest column's escapes: \t \n \r \\ \\uXXXX (as UTF-8) \xNN (a byte). */
    static byte[] unescape(String s) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c != '\\' || i + 1 == s.length()) {
                byte[] b = String.valueOf(c).getBytes(StandardCharsets.UTF_8);
                out.write(b, 0, b.length);
                continue;
            }
            char e = s.charAt(++i);
            if (e == 'u') {
                byte[] b = new String(Character.toChars(Integer.parseInt(s.substring(i + 1, i + 5), 16)))
                        .getBytes(StandardCharsets.UTF_8);
                out.write(b, 0, b.length);
                i += 4;
            } else if (e == 'x') {
                out.write(Integer.parseInt(s.substring(i + 1, i + 3), 16));
                i += 2;
            } else {
                out.write(e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e);
            }
        }
        return out.toByteArray();
    }

    /** What the kit makes of a manifest, in the table's words. */
    static List<String> verdict(String manifest) {
        try {
            Manifest m = Manifest.read(new StringReader(manifest));
            StringBuilder what = new StringBuilder();
            for (Manifest.Table t : m.tables) {
                if (what.length() > 0) what.append("; ");
                what.append(t.kind.manifestName()).append(' ').append(t.key).append(' ').append(t.offset).append(' ')
                        .append(t.length);
            }
            if (m.size >= 0) what.append(String.format(Locale.ROOT, " | identity %d %08x", m.size, m.crc));
            List<String> warnings = new ArrayList<>();
            for (String w : m.warnings) warnings.add(Character.isDigit(w.charAt(0)) ? w : "-: " + w);
            return Arrays.asList("ok", what.toString(), String.join(" | ", warnings));
        } catch (IOException e) {
            String message = e.getMessage();
            String where = message.startsWith("manifest line ") ? message.substring("manifest line ".length()) : "-: " + message;
            return Arrays.asList("error", where, "");
        }
    }

    /** Every kind the kit knows, as the readers list them: "area, cardtype, ... or version". */
    static String knownKinds() {
        StringBuilder b = new StringBuilder();
        TableKind[] all = TableKind.values();
        for (int i = 0; i < all.length; i++) {
            if (i > 0) b.append(i == all.length - 1 ? " or " : ", ");
            b.append(all[i].manifestName());
        }
        return b.toString();
    }

    @TestFactory
    Stream<DynamicTest> everyCaseOfTheSharedTable() throws IOException {
        List<String[]> rows = new ArrayList<>();
        String kinds = null;  // what {kinds} stands for: every kind the kit knows, in order
        try (InputStream in = getClass().getClassLoader().getResourceAsStream("manifest-grammar.tsv")) {
            if (in == null) throw new IllegalStateException("no test resource manifest-grammar.tsv");
            BufferedReader r = new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8));
            for (String line; (line = r.readLine()) != null; ) {
                if (line.isEmpty() || line.startsWith("#")) continue;
                String[] row = Arrays.copyOf(line.split("\t", -1), 5);
                if (row[0].equals("{kinds}")) {
                    kinds = row[1];
                    assertEquals(kinds, knownKinds(), "the kinds the kit knows");
                    continue;
                }
                if (kinds == null) throw new IllegalStateException("{kinds} is defined after the first case");
                for (int i = 3; i < 5; i++) {
                    if (row[i] != null) row[i] = row[i].replace("{kinds}", kinds);
                }
                rows.add(row);
            }
        }
        return rows.stream().map(row -> DynamicTest.dynamicTest(row[0], () -> {
            // As an app reads its asset: the bytes through a UTF-8 decoder.
            String manifest = new String(unescape(row[1]), StandardCharsets.UTF_8);
            List<String> want = Arrays.asList(row[2], row[3], row[4] == null ? "" : row[4]);
            assertEquals(want, verdict(manifest));
        }));
    }
}
