package com.corvane.contact.util.internal;

import com.corvane.contact.util.internal.Manifest.Table;
import java.io.IOException;
import java.io.Reader;
import java.util.Collections;
import java.util.EnumMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.Callable;
import java.util.zip.CRC32;

/**
 * The registered data and its changes: the holds of kit calls and apps, and
 * register and release with their rollback. Whatever is thrown inside a
 * registration, an Error included, every descriptor it opened is closed and
 * the data registered before answers as before (unless its own bundle
 * changed underneath, when nothing is registered rather than a mix).
 */
public final class Registry {
    private static final String NOTHING_REGISTERED =
            "no contact data registered: call ContactData.register first (and again after ContactData.release)";
    private static final String NO_IDENTITY = "the manifest has no identity line"
            + " (\"# identity size=N crc32=XXXXXXXX tables=XXXXXXXX\"): write the bundle and its manifest with"
            + " \"contactdata bundle\"";
    private static final int CHUNK = 64 * 1024;
    /** The bytes kept of a Java-read table longer than its kind may be: enough for its header's version. */
    private static final int PEEK = 16;

    private static final KitLock LOCK = new KitLock();
    /** One register or release at a time, reading and checking included. */
    private static final Object WRITERS = new Object();
    /** The current registration, null when none; changed only under the write lock. */
    private static volatile Registration current;
    /** The last generation handed out; under WRITERS. */
    private static long generations;

    private Registry() {}

    /**
     * Holds the registered data until the hold is closed.
     *
     * @param app true for an app's hold ({@code ContactData.hold()}), false for one kit call
     * @return the hold
     * @throws IllegalStateException when nothing is registered, or a native library cannot be used
     */
    public static Hold hold(boolean app) {
        Thread me = Thread.currentThread();
        LOCK.enter(me, app);
        Registration data = current;
        if (data == null) {
            LOCK.exit(me, app);
            String problem = Libraries.problem();
            throw new IllegalStateException(problem != null ? problem : NOTHING_REGISTERED);
        }
        return new Hold(LOCK, me, app, data);
    }

    /**
     * The current registration, without holding it.
     *
     * @return the registration, or null when none
     */
    public static Registration current() {
        return current;
    }

    /**
     * Registers a bundle in place of whatever is registered.
     *
     * @param natives the native calls
     * @param source the bundle's file
     * @param start where the bundle starts in it
     * @param manifest the manifest's text
     * @throws IOException naming what refused the registration
     * @throws IllegalStateException when a native library cannot be used, or the calling thread holds the data
     */
    public static void register(Natives natives, BundleFile.Source source, long start, Reader manifest)
            throws IOException {
        Libraries.require();
        if (LOCK.holds(Thread.currentThread())) {
            throw new IllegalStateException("ContactData.register called while this thread holds the data");
        }
        synchronized (WRITERS) {
            probe(natives, TableKind.Library.DIALMARK);
            probe(natives, TableKind.Library.GLYPHTONE);
            source.check();
            if (start < 0) throw new IOException("negative start offset " + start);
            if (manifest == null) throw new IOException("no manifest");
            Manifest m = Manifest.read(manifest);
            if (m.size < 0) throw new IOException(NO_IDENTITY);
            checkTables(m.tables, start, m.size);
            BundleFile file = source.open();
            boolean registered = false;
            try {
                Map<TableKind, Object> parsed = reading(file, () -> readTables(file, start, m));
                Registration next = new Registration(generations + 1, Collections.unmodifiableList(m.tables), start,
                        m.size, m.crc, file, parsed);
                swap(natives, next);
                registered = true;
                generations++;
            } finally {
                if (!registered) file.close();
            }
        }
    }

    /**
     * Releases every table of both libraries and of the kit once the holds
     * in progress ended; harmless when none is registered.
     *
     * @param natives the native calls
     * @throws IllegalStateException when the calling thread holds the data
     */
    public static void release(Natives natives) {
        if (LOCK.holds(Thread.currentThread())) {
            throw new IllegalStateException("ContactData.release called while this thread holds the data");
        }
        synchronized (WRITERS) {
            Registration old;
            LOCK.lockWrite();
            try {
                old = current;
                current = null;
                if (Libraries.problem() == null) releaseNatives(natives);  // else nothing could be registered
            } finally {
                LOCK.unlockWrite();
            }
            if (old != null) old.file.close();
        }
    }

    private static void probe(Natives natives, TableKind.Library library) {
        try {
            natives.probe(library);
        } catch (UnsatisfiedLinkError e) {
            throw Libraries.unlinked(library, e);
        }
    }

    /**
     * Puts {@code next} in place of the current registration, under the
     * write lock: no kit call sees the natives between the two. Should a
     * library refuse one of next's tables, or anything be thrown, the
     * current registration is registered again and the refusal thrown.
     */
    private static void swap(Natives natives, Registration next) throws IOException {
        Registration old = null;
        String lost = null;
        LOCK.lockWrite();
        try {
            old = current;
            String refused;
            Throwable thrown = null;
            try {
                releaseNatives(natives);
                refused = registerNatives(natives, next);
            } catch (RuntimeException | Error e) {  // a library without its JNI functions, the VM out of memory
                refused = "registering the tables failed: " + e;
                thrown = e;
            }
            if (refused == null) {
                current = next;
            } else {
                releaseQuietly(natives);
                if (old != null) {
                    lost = registerAgain(natives, old);
                    if (lost != null) {
                        releaseQuietly(natives);
                        current = null;
                    }
                }
                if (thrown instanceof RuntimeException) throw (RuntimeException) thrown;
                if (thrown instanceof Error) throw (Error) thrown;
                throw new IOException(refused + (lost != null ? "; the data registered before could not be"
                        + " registered again (" + lost + "), so nothing is registered" : ""));
            }
        } finally {
            LOCK.unlockWrite();
            if (old != null && (current == next || lost != null)) old.file.close();
        }
    }

    /** Registers a registration's native tables again after a refused swap: null when all were taken, else why not. */
    private static String registerAgain(Natives natives, Registration old) {
        try {
            if (!old.file.valid()) return "its descriptor was closed";
            try {
                reading(old.file, () -> {
                    verify(old.file, old.start, old.size, old.crc, null);
                    return null;
                });
            } catch (IOException e) {
                return "its bundle is not the one it was: " + e.getMessage();
            }
            String refused = registerNatives(natives, old);
            return refused == null ? null : refused;
        } catch (RuntimeException | Error e) {
            return e.toString();
        }
    }

    private static void releaseNatives(Natives natives) {
        for (TableKind.Library library : new TableKind.Library[] {TableKind.Library.DIALMARK, TableKind.Library.GLYPHTONE}) {
            try {
                natives.release(library);
            } catch (UnsatisfiedLinkError e) {
                throw Libraries.unlinked(library, e);
            }
        }
    }

    private static void releaseQuietly(Natives natives) {
        try {
            releaseNatives(natives);
        } catch (RuntimeException | Error e) {
            // what could be released is; the registration reports its own failure
        }
    }

    /** Registers every native table of {@code r}; the refusal of the first table refused, or null. */
    private static String registerNatives(Natives natives, Registration r) {
        for (Table t : r.tables) {
            long at = r.start + t.offset;
            int result;
            TableKind.Library library = t.kind.library();
            try {
                switch (library) {
                    case DIALMARK:
                        result = natives.registerDialmark(t.kind.dialmarkKind(), r.file.fd(), at, t.length, t.key);
                        break;
                    case GLYPHTONE:
                        result = natives.registerGlyphtone(r.file.fd(), (int) at, (int) t.length);  // checkTables: in range
                        break;
                    default:  // read in Java, parsed already
                        continue;
                }
            } catch (UnsatisfiedLinkError e) {
                throw Libraries.unlinked(library, e);
            }
            if (result != 0) return t.name() + " was refused: " + result;
        }
        return null;
    }

    /**
     * What the libraries would refuse once the old data is released, refused
     * before: a region beyond what its library can address, a sum past the
     * long range, a table outside the bundle.
     */
    private static void checkTables(List<Table> tables, long start, long size) throws IOException {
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
