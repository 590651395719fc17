package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.corvane.contact.util.internal.Readings;
import com.corvane.contact.util.internal.TableKind;
import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;

/**
 * The broken-file cases of every kind the kit reads in Java, from the
 * tables the data tool's tests read too (tables/&lt;kind&gt;.tsv): the
 * kind's parser gives each case its verdict, ok, error or newer (a newer
 * layout, skipped), and nothing else: a RuntimeException is a fault.
 */
class KindTablesTest {
    /** Every kind the kit reads in Java, in the kinds' order: each must have its case table. */
    static final TableKind[] JAVA_KINDS = javaKinds();

    private static TableKind[] javaKinds() {
        List<TableKind> kinds = new ArrayList<>();
        for (TableKind k : TableKind.values()) {
            if (k.library() == TableKind.Library.JAVA) kinds.add(k);
        }
        return kinds.toArray(new TableKind[0]);
    }

    static byte[] hex(String text) {
        String digits = text.replace(" ", "");
        byte[] b = new byte[digits.length() / 2];
        for (int i = 0; i < b.length; i++) b[i] = (byte) Integer.parseInt(digits.substring(2 * i, 2 * i + 2), 16);
        return b;
    }

    static String verdict(TableKind kind, byte[] bytes) {
        try {
            Object table = kind.parser().parse(bytes);
            return table == TableKind.NEWER_LAYOUT ? "newer" : table != null ? "ok" : "nothing";
        } catch (IOException e) {
            return "error";
        }
    }

    @TestFactory
    Stream<DynamicTest> everyCaseOfEachKindsTable() {
        List<DynamicTest> tests = new ArrayList<>();
        for (TableKind kind : JAVA_KINDS) {
            for (String[] row : DefaultData.cases("tables/" + kind.manifestName() + ".tsv", 3)) {
                tests.add(DynamicTest.dynamicTest(kind.manifestName() + ": " + row[0], () -> {
                    byte[] bytes = hex(row[1]);
                    assertEquals(row[2], verdict(kind, bytes));
                    // A table the parser takes is one the registration reads whole.
                    if (!row[2].equals("error")) assertTrue(bytes.length <= kind.maxBytes(), bytes.length + " bytes");
                }));
            }
        }
        return tests.stream();
    }

    /** The limits too large for a case: the kit's constants as the shared table gives them. */
    @Test
    void sizeLimitsAreTheSharedOnes() {
        int checked = 0;
        for (String[] row : DefaultData.cases("tables/limits.tsv", 3)) {
            TableKind kind = TableKind.forManifestName(row[0]);
            if (row[1].equals("characters")) {
                assertEquals(TableKind.READINGS, kind, "the one kind with a count too large for a case");
                assertEquals(Integer.parseInt(row[2]), Readings.MAX_CHARS, row[0]);
                continue;
            }
            assertEquals("region bytes", row[1], "the limit the kit holds as a constant");
            assertEquals(Integer.parseInt(row[2]), kind.maxBytes(), row[0]);
            checked++;
        }
        assertTrue(checked > 0);
    }
}
