package com.corvane.contact.util.internal;

import com.corvane.contact.util.internal.Manifest.Table;
import java.io.IOException;
import java.util.EnumMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.Callable;
import java.util.zip.CRC32;

/**
 * A bundle read and checked against its manifest before anything registered
 * changes: its tables within what the libraries take, its bytes against the
 * identity line, and the tables the kit reads in Java parsed from the very
 * bytes that matched it, in one read. Reads through the kit's own
 * descriptor on the calling thread; the caller's on a thread of its own.
 */
final class VerifiedRead {
    private static final int CHUNK = 64 * 1024;
    /** The bytes kept of a Java-read table longer than its kind may be: enough for its header's version. */
    private static final int PEEK = 16;

    private VerifiedRead() {}

    /** The Java-read tables of the bundle, parsed, once its bytes matched the identity line. */
    static Map<TableKind, Object> tables(BundleFile file, long start, Manifest m) throws IOException {
        return reading(file, () -> readTables(file, start, m));
    }

    /** Checks that the bundle is still the one its identity names. */
    static void identity(BundleFile file, long start, long size, long crc) throws IOException {
        reading(file, () -> {
            verify(file, start, size, crc, null);
            return null;
        });
    }

    /**
     * What the libraries would refuse once the old data is released, refused
     * before: a region beyond what its library can address, a sum past the
     * long range, a table outside the bundle.
     */
    static void checkTables(List<Table> tables, long start, long size) throws IOException {
        if (size > Long.MAX_VALUE - start) {
            throw new IOException("the bundle's " + size + " bytes end past 2^63 - 1 once the start " + start + " is added");
        }
        for (Table t : tables) {
            if (t.offset + t.length > Long.MAX_VALUE - start) {
                throw new IOException(t.name() + " ends past 2^63 - 1 bytes once the start " + start + " is added");
            }
            if (t.offset + t.length > size) {
                throw new IOException(t.name() + " lies outside the bundle's " + size + " bytes");
            }
            long at = start + t.offset;
            if (t.kind.library() != TableKind.Library.JAVA && (at > Integer.MAX_VALUE || t.length > Integer.MAX_VALUE)) {
                throw new IOException(t.name() + " lies beyond 2 GiB, which the library cannot address");
            }
        }
    }

    /**
     * One read of the whole bundle: its CRC-32 checked against the identity
     * line and, from the same bytes, the tables read in Java parsed, so that
     * they are the bytes that matched.
     */
    private static Map<TableKind, Object> readTables(BundleFile file, long start, Manifest m) throws IOException {
        Map<Table, byte[]> regions = new LinkedHashMap<>();
        for (Table t : m.tables) {
            if (t.kind.library() != TableKind.Library.JAVA) continue;
            // A region past its kind's size is not allocated: its header alone tells a newer layout.
            regions.put(t, new byte[(int) Math.min(t.length, t.length > t.kind.maxBytes() ? PEEK : t.length)]);
        }
        verify(file, start, m.size, m.crc, regions);
        Map<TableKind, Object> parsed = new EnumMap<>(TableKind.class);
        for (Map.Entry<Table, byte[]> e : regions.entrySet()) {
            Table t = e.getKey();
            Object table = parse(t, e.getValue());
            if (table != TableKind.NEWER_LAYOUT) parsed.put(t.kind, table);
        }
        return parsed;
    }

    private static Object parse(Table t, byte[] bytes) throws IOException {
        if (t.length > t.kind.maxBytes()) {
            Object newer;
            try {
                newer = t.kind.parser().parse(bytes);
            } catch (IOException e) {
                newer = null;
            }
            if (newer == TableKind.NEWER_LAYOUT) return newer;
            throw new IOException(t.name() + " has " + t.length + " bytes, more than the " + t.kind.maxBytes()
                    + " its kind may have");
        }
        Object table;
        try {
            table = t.kind.parser().parse(bytes);
        } catch (IOException e) {
            throw new IOException(t.name() + ": " + e.getMessage(), e);
        }
        if (table == null) throw new IOException(t.name() + ": its parser made nothing of it");
        return table;
    }

    /**
     * Compares the bundle's length and CRC-32 with its identity line,
     * copying each table's bytes of {@code regions} (cut to its array) as
     * they pass.
     */
    private static void verify(BundleFile file, long start, long size, long crc, Map<Table, byte[]> regions)
            throws IOException {
        CRC32 sum = new CRC32();
        byte[] buffer = new byte[(int) Math.max(1, Math.min(size, CHUNK))];
        for (long done = 0; done < size; ) {
            int n = (int) Math.min(buffer.length, size - done);
            int got = file.read(start + done, buffer, n);
            if (got < 0) {
                throw new IOException("the bundle has " + done + " bytes at offset " + start
                        + ", its manifest says " + size);
            }
            sum.update(buffer, 0, got);
            if (regions != null) {
                for (Map.Entry<Table, byte[]> e : regions.entrySet()) copy(e.getKey().offset, e.getValue(), buffer, done, got);
            }
            done += got;
        }
        if (sum.getValue() != crc) {
            throw new IOException(String.format(Locale.ROOT, "the bundle's CRC-32 is %08x, its manifest says %08x",
                    sum.getValue(), crc));
        }
    }

    /** Copies what of [offset, offset + into.length) lies in the chunk of {@code n} bytes at {@code at}. */
    private static void copy(long offset, byte[] into, byte[] chunk, long at, int n) {
        long from = Math.max(offset, at);
        long to = Math.min(offset + into.length, at + n);
        if (from < to) System.arraycopy(chunk, (int) (from - at), into, (int) (from - offset), (int) (to - from));
    }

    /**
     * Runs reads of {@code file}: on this thread through the kit's own
     * descriptor, which an interrupt does not disturb; else on a thread of
     * its own, which nobody can interrupt (an interrupted channel read would
     * close the caller's descriptor). The interrupt status is kept.
     */
    private static <T> T reading(BundleFile file, Callable<T> work) throws IOException {
        try {
            if (file.own()) return work.call();
            return uninterrupted(work);
        } catch (IOException | RuntimeException | Error e) {
            throw e;
        } catch (Exception e) {
            throw new IOException(e);
        }
    }

    private static <T> T uninterrupted(Callable<T> work) throws Exception {
        Object[] result = new Object[2];
        Thread worker = new Thread(() -> {
            try {
                result[0] = work.call();
            } catch (Throwable t) {
                result[1] = t;
            }
        }, "ContactData.register");
        worker.setDaemon(true);
        worker.start();
        boolean interrupted = false;
        while (true) {
            try {
                worker.join();
                break;
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        if (interrupted) Thread.currentThread().interrupt();
        if (result[1] instanceof Exception) throw (Exception) result[1];
        if (result[1] instanceof Error) throw (Error) result[1];
        @SuppressWarnings("unchecked")
        T value = (T) result[0];
        return value;
    }
}
