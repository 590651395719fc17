package com.corvane.contact.util.internal;

import java.io.IOException;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.zip.CRC32;

/**
 * A bundle's manifest, read by its grammar: the data tool's reader reads it
 * alike, and both give the cases of the shared table
 * ({@code manifest-grammar.tsv} among the tests) the same verdict in the same
 * words. The grammar, in short (the data tool's documentation has it whole):
 * lines end in LF or CR LF; no byte-order mark, NUL, CR elsewhere or
 * malformed UTF-8 (read here as U+FFFD); a line starting with "#" is a
 * comment, but for one identity line
 * {@code # identity size=N crc32=XXXXXXXX tables=XXXXXXXX} (or an older
 * tool's {@code # bundle size=N crc32=XXXXXXXX}, read with a warning); every
 * other non-empty line is {@code kind<TAB>key<TAB>offset<TAB>length} and
 * nothing more, each kind (or keyed kind and key) once; at least one table.
 */
public final class Manifest {
    private static final String IDENTITY = "# identity ";
    private static final String OLD_IDENTITY = "# bundle ";

    /** One table line. */
    public static final class Table {
        /** Its line number, from 1. */
        public final int line;
        /** Its kind. */
        public final TableKind kind;
        /** Its key; 0 for a kind that is not keyed, whatever the line says. */
        public final int key;
        /** Its offset from the start of the bundle. */
        public final long offset;
        /** Its length in bytes. */
        public final long length;

        Table(int line, TableKind kind, int key, long offset, long length) {
            this.line = line;
            this.kind = kind;
            this.key = key;
            this.offset = offset;
            this.length = length;
        }

        /** Where the table goes among the registration's tables: its kind, and its key if the kind is keyed. */
        long slot() {
            return (long) kind.ordinal() << 32 | ((kind.keyed() ? key : 0) & 0xFFFFFFFFL);
        }

        /**
         * The table for messages.
         *
         * @return "the haoduan table 138 (manifest line 9)", say
         */
        public String name() {
            return "the " + kind.manifestName() + (kind.keyed() ? " table " + key : " table")
                    + " (manifest line " + line + ")";
        }
    }

    /** The tables, in manifest order. */
    public final List<Table> tables;
    /** The bundle's size from the identity line; -1 when there is none. */
    public final long size;
    /** The bundle's CRC-32 from the identity line. */
    public final long crc;
    /** What is doubtful but read all the same: "LINE: message", or the message alone for the whole manifest. */
    public final List<String> warnings;

    private Manifest(List<Table> tables, long size, long crc, List<String> warnings) {
        this.tables = tables;
        this.size = size;
        this.crc = crc;
        this.warnings = warnings;
    }

    /**
     * Reads a manifest.
     *
     * @param reader the manifest's text
     * @return the manifest
     * @throws IOException naming the first breach, "manifest line N: ..." where it has a line
     */
    public static Manifest read(Reader reader) throws IOException {
        return new Parser().read(reader);
    }

    private static final class Parser {
        final List<Table> tables = new ArrayList<>();
        final Map<Long, Integer> seen = new HashMap<>();
        final CRC32 tableLines = new CRC32();
        final List<String> lineWarnings = new ArrayList<>();
        long size = -1;
        long crc;
        long tablesCrc = -1;
        int identityLine;

        Manifest read(Reader reader) throws IOException {
            StringBuilder line = new StringBuilder();
            int number = 0;
            char[] buffer = new char[8192];
            for (int n; (n = reader.read(buffer)) >= 0; ) {
                for (int i = 0; i < n; i++) {
                    if (buffer[i] != '\n') {
                        line.append(buffer[i]);
                        continue;
                    }
                    line(++number, line, true);
                    line.setLength(0);
                }
            }
            if (line.length() > 0) line(++number, line, false);
            if (tables.isEmpty()) throw new IOException("the manifest lists no table");
            if (tablesCrc >= 0 && tableLines.getValue() != tablesCrc) {
                throw fail(identityLine, "the table lines are not the ones the identity line names: their CRC-32 is "
                        + hex8(tableLines.getValue()) + ", the identity line says " + hex8(tablesCrc)
                        + " (the manifest was changed after it was written: bundle again)");
            }
            List<String> warnings = new ArrayList<>(lineWarnings);
            if (size < 0) {
                warnings.add("the manifest names no bundle size and checksum (an older tool's): whether it belongs"
                        + " to the bundle cannot be told");
            } else if (tablesCrc < 0) {
                warnings.add(identityLine + ": the identity line names the bundle but not the table lines (an older"
                        + " tool's): a change to them cannot be told");
            }
            return new Manifest(Collections.unmodifiableList(tables), size, crc, Collections.unmodifiableList(warnings));
        }

        /** {@code ended}: the line ended in LF (the last may not). */
        private void line(int number, StringBuilder chars, boolean ended) throws IOException {
            if (number == 1 && chars.length() > 0 && chars.charAt(0) == '\uFEFF') {
                throw fail(number, "the manifest starts with a byte-order mark (U+FEFF): write it without one");
            }
            int end = chars.length();
            if (ended && end > 0 && chars.charAt(end - 1) == '\r') end--;  // CR LF
            String line = chars.substring(0, end);
            if (line.indexOf('\r') >= 0) throw fail(number, "the line holds a CR that is not part of a CR LF line end");
            if (line.indexOf('\0') >= 0) throw fail(number, "the line holds a NUL byte");
            // What a UTF-8 decoder makes of a malformed byte: the tool refuses the byte itself.
            if (line.indexOf('\uFFFD') >= 0) throw fail(number, "the line is not valid UTF-8");
            if (line.isEmpty()) return;
            if (line.startsWith(IDENTITY)) {
                identity(number, line, false);
            } else if (line.startsWith(OLD_IDENTITY)) {
                identity(number, line, true);
            } else if (!line.startsWith("#")) {
                table(number, line);
            }
        }

        private void identity(int number, String line, boolean old) throws IOException {
            String form = old ? "# bundle size=N crc32=XXXXXXXX" : "# identity size=N crc32=XXXXXXXX tables=XXXXXXXX";
            String[] f = line.substring((old ? OLD_IDENTITY : IDENTITY).length()).split(" ", -1);
            boolean ok = f.length == (old ? 2 : 3) && f[0].startsWith("size=") && f[1].startsWith("crc32=")
                    && isHex8(f[1].substring(6)) && (old || (f[2].startsWith("tables=") && isHex8(f[2].substring(7))));
            if (!ok) {
                throw fail(number, "expected \"" + form + "\" (8 lowercase hex digits), found " + shown(line));
            }
            if (size >= 0) throw fail(number, "a second identity line (first on line " + identityLine + ")");
            size = number(number, "bundle size", f[0].substring(5), 0, Long.MAX_VALUE);
            crc = Long.parseLong(f[1].substring(6), 16);
            if (!old) tablesCrc = Long.parseLong(f[2].substring(7), 16);
            identityLine = number;
        }

        private void table(int number, String line) throws IOException {
            char last = line.charAt(line.length() - 1);
            if (last == ' ' || last == '\t') throw fail(number, "white space at the end of the line");
            String[] f = line.split("\t", -1);
            if (f.length != 4) {
                throw fail(number, "expected kind<TAB>key<TAB>offset<TAB>length, found " + shown(line));
            }
            // Every table-shaped line counts in the identity's CRC, as written, a skipped one too.
            byte[] bytes = (line + "\n").getBytes(StandardCharsets.UTF_8);
            tableLines.update(bytes, 0, bytes.length);
            TableKind kind = TableKind.forManifestName(f[0]);
            if (kind == null) {
                // A newer tool's kind: the data without it is still whole for this kit.
                lineWarnings.add(number + ": unknown kind " + shown(f[0]) + " (" + TableKind.manifestNames() + "), skipped");
                return;
            }
            int key = (int) number(number, "key", f[1], Integer.MIN_VALUE, Integer.MAX_VALUE);
            long offset = number(number, "offset", f[2], 0, Integer.MAX_VALUE);
            long length = number(number, "length", f[3], 0, Integer.MAX_VALUE);
            Table t = new Table(number, kind, key, offset, length);
            Integer first = seen.put(t.slot(), number);
            if (first != null) {
                throw fail(number, "a second " + kind.manifestName() + " table"
                        + (kind.keyed() ? " under key " + key : "") + " (first on line " + first + ")");
            }
            tables.add(t);
        }

        private static long number(int line, String what, String text, long min, long max) throws IOException {
            String fault = decimalFault(what, text, min, max);
            if (fault != null) throw fail(line, fault);
            return parseDecimal(text);
        }
    }

    private static IOException fail(int line, String message) {
        return new IOException("manifest line " + line + ": " + message);
    }

    /**
     * Null when {@code text} is a decimal integer in [min, max] (an optional
     * '-', then digits only: no '+', no white space); else why not, in the
     * data tool's words. Every digit is read; past the long range the value
     * saturates, so that any number too large is called so.
     */
    static String decimalFault(String what, String text, long min, long max) {
        Decimal d = new Decimal(text);
        if (!d.ok) return "the " + what + " " + shown(text) + " is not a decimal number";
        if ((d.beyond && !d.negative) || d.value > max) return "the " + what + " " + text + " is too large (at most " + max + ")";
        if ((d.beyond && d.negative) || d.value < min) return "the " + what + " " + text + " is too small (at least " + min + ")";
        return null;
    }

    private static long parseDecimal(String text) {
        return new Decimal(text).value;
    }

    /** A decimal text's value, saturated at the long range ({@code beyond} then set). */
    private static final class Decimal {
        final boolean negative;
        boolean ok;
        boolean beyond;
        long value;

        Decimal(String text) {
            negative = text.startsWith("-");
            int i = negative ? 1 : 0;
            long v = 0;  // accumulated below zero, where Long.MIN_VALUE is exact
            for (int j = i; j < text.length(); j++) {
                int d = text.charAt(j) - '0';
                if (d < 0 || d > 9) return;
                if (v < (Long.MIN_VALUE + d) / 10) {
                    v = Long.MIN_VALUE;
                    beyond = true;
                } else {
                    v = v * 10 - d;
                }
            }
            ok = i < text.length();
            if (negative) {
                value = v;
            } else if (v == Long.MIN_VALUE) {
                value = Long.MAX_VALUE;
                beyond = true;
            } else {
                value = -v;
            }
        }
    }

    private static boolean isHex8(String s) {
        if (s.length() != 8) return false;
        for (int i = 0; i < 8; i++) {
            char c = s.charAt(i);
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
        }
        return true;
    }

    private static String hex8(long v) {
        return String.format(Locale.ROOT, "%08x", v);
    }

    /**
     * The text in double quotes with every character visible, as the data
     * tool shows it: \" \\ \t \r \n, and \\uXXXX for the other control
     * characters and the invisible ones (no-break and zero-width spaces,
     * direction marks, U+FEFF).
     */
    static String shown(String text) {
        StringBuilder b = new StringBuilder("\"");
        for (int i = 0; i < text.length(); ) {
            int c = text.codePointAt(i);
            i += Character.charCount(c);
            if (c == '"' || c == '\\') {
                b.append('\\').append((char) c);
            } else if (c == '\t') {
                b.append("\\t");
            } else if (c == '\r') {
                b.append("\\r");
            } else if (c == '\n') {
                b.append("\\n");
            } else if (Utf8.invisible(c)) {
                b.append(String.format(Locale.ROOT, "\\u%04X", c));
            } else {
                b.appendCodePoint(c);
            }
        }
        return b.append('"').toString();
    }

}
