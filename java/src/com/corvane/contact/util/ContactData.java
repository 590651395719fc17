package com.corvane.contact.util;

import com.corvane.contact.util.Manifest.Table;
import com.corvane.contact.util.phonenuminfo.Dialmark;
import com.corvane.contact.util.pinyinlib.Glyphtone;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.Reader;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.Callable;
import java.util.concurrent.locks.ReentrantReadWriteLock;
import java.util.zip.CRC32;

/**
 * Registers the tables of a data bundle, as the data tool writes it (one
 * file, {@code contactdata.bin}, and its manifest), with both libraries and
 * the kit, and holds the registered data for each kit call.
 *
 * <pre>
 * try (AssetFileDescriptor afd = assets.openFd("contactdata.bin");
 *      Reader manifest = new InputStreamReader(assets.open("contactdata.manifest"), StandardCharsets.UTF_8)) {
 *     ContactData.register(afd.getFileDescriptor(), afd.getStartOffset(), manifest);
 * }
 * </pre>
 *
 * The manifest has one line per table, {@code kind<TAB>key<TAB>offset<TAB>length},
 * offsets from the start of the bundle; lines starting with "#" are comments,
 * except the identity line {@code # identity size=N crc32=XXXXXXXX tables=XXXXXXXX}
 * (an older tool's {@code # bundle size=N crc32=XXXXXXXX} is read too): when
 * present, the bundle's bytes and the manifest's table lines are checked
 * against it before anything is registered. The data tool's documentation
 * gives the manifest's whole grammar, which this class and the tool read
 * alike (a kind or key named twice, say, is refused by both). The kinds are
 * those of {@link TableKind}; a kind this class does not know is refused,
 * since the manifest and this class ship together and a table that would
 * silently go missing is worse than a start-up failure.
 *
 * <h2>Lifecycle</h2>
 * <ul>
 *   <li><b>State.</b> {@link #isRegistered()} says whether data is registered;
 *       {@link #generation()} changes on every successful registration, so
 *       that keys made on other data (sort keys, search keys) can be told apart.
 *   <li><b>No answer without data.</b> Before the first registration and after
 *       {@link #release()}, every kit call that needs the data (the
 *       entry points of {@code NumberLocator} and {@code PinyinNames}) throws
 *       {@code IllegalStateException} naming {@code ContactData.register};
 *       when a native library could not be loaded, the exception names the
 *       library and where it was looked for, on every call. The raw classes
 *       {@code Dialmark} and {@code Glyphtone} keep their own behaviour.
 *   <li><b>One registration per call.</b> Each kit call holds the registered
 *       data from start to end ({@link #hold()}): it answers wholly from the
 *       registration that was current when it started, however many native
 *       calls it makes. {@code register} while registered swaps everything at
 *       once: it reads and checks the new bundle first, then waits for the
 *       calls in progress, replaces the tables and lets the waiting calls go
 *       on with the new data. A call concurrent with {@code release} answers
 *       from the data or throws as above.
 *   <li><b>A refused registration keeps the old data.</b> Whatever refuses a
 *       registration (a malformed manifest, a mismatched identity, a table a
 *       library refuses, an I/O error), the registration before it goes on
 *       answering as before.
 *   <li><b>Threads.</b> Any thread may call the kit at any time, and
 *       {@code register} and {@code release} may come from any thread; they
 *       must not be called while the same thread holds the data.
 * </ul>
 *
 * <p>The caller's descriptor is never closed, its file position never moved,
 * and no stream stays attached to it: where the system allows, the kit takes
 * a descriptor of its own on the file (on Android {@code Os.dup}, elsewhere
 * the file opened again through {@code /proc/self/fd}), reads and registers
 * through that, and keeps it while the data is registered (so that a refused
 * registration can put the earlier one back). The caller may close its own
 * descriptor as soon as {@code register} returns. A thread's interrupt
 * status neither disturbs {@code register} nor is cleared by it. Where it
 * cannot have one (no /proc, or the descriptor's number cannot be read),
 * the kit reads the caller's descriptor on a thread of its own
 * (each such register leaves a stream attached to the descriptor, as any
 * {@code FileInputStream} on it does) and registers it with the libraries;
 * a refused registration then registers the earlier data again only while
 * the earlier descriptor is open.
 */
public final class ContactData {
    private static final String NOTHING_REGISTERED =
            "no contact data registered: call ContactData.register first (and again after ContactData.release)";

    /** Readers: the kit's calls, for the whole call. Writer: the swap of the natives' tables. */
    private static final ReentrantReadWriteLock LOCK = new ReentrantReadWriteLock();
    /** The current registration, null when none; changed only under the write lock. */
    private static volatile Data current;
    /** The last generation handed out; under the class monitor (register). */
    private static long generations;

    private ContactData() {}

    /**
     * One successful registration: what a kit call answers from while it
     * holds it. Got from {@link #hold()}, and closed exactly once by the
     * thread that got it, best by try-with-resources:
     *
     * <pre>
     * try (ContactData.Data data = ContactData.hold()) {
     *     ... native calls and data.table(...) all answer from this registration
     * }
     * </pre>
     *
     * An app may hold the data itself across many kit calls (to sort a whole
     * contact list on one registration, say); {@code register} and
     * {@code release} wait meanwhile.
     */
    public static final class Data implements AutoCloseable {
        private final long generation;
        private final List<Table> tables;
        private final long start;
        /** What the natives were given: the kit's own descriptor, or the caller's where none could be had. */
        private final FileDescriptor fd;
        /** The kit's own descriptor on the file; null when it reads the caller's. */
        private final OwnDescriptor own;
        /** Parsed tables of the kinds read in Java, by kind and key. */
        private final Map<Long, Object> parsed;

        Data(long generation, List<Table> tables, long start, FileDescriptor fd, OwnDescriptor own,
                Map<Long, Object> parsed) {
            this.generation = generation;
            this.tables = tables;
            this.start = start;
            this.fd = fd;
            this.own = own;
            this.parsed = parsed;
        }

        /** The registration's {@link ContactData#generation()}. */
        public long generation() {
            return generation;
        }

        /**
         * The parsed table of a kind read in Java (see {@link TableKind.Parser}),
         * or null when the bundle has none of that kind.
         *
         * @throws ClassCastException when the kind's parser made no {@code type}
         */
        public <T> T table(TableKind kind, Class<T> type) {
            return table(kind, 0, type);
        }

        /** The parsed table of a keyed kind read in Java, under its key; null when there is none. */
        public <T> T table(TableKind kind, int key, Class<T> type) {
            return type.cast(parsed.get(slot(kind, key)));
        }

        /** Lets the registration go: {@code register} and {@code release} may go on once every holder did. */
        @Override
        public void close() {
            LOCK.readLock().unlock();
        }
    }

    static long slot(TableKind kind, int key) {
        return (long) kind.ordinal() << 32 | (key & 0xFFFFFFFFL);
    }

    /**
     * Holds the registered data until {@link Data#close()}: every kit entry
     * point does so for its whole call, so that it answers wholly from one
     * registration. Waits while a registration is being swapped in.
     *
     * @throws IllegalStateException when nothing is registered (naming
     *     {@code ContactData.register}), or a native library could not be
     *     loaded (naming it and where it was looked for)
     */
    public static Data hold() {
        ReentrantReadWriteLock.ReadLock read = LOCK.readLock();
        read.lock();
        Data data = current;
        if (data == null) {
            read.unlock();
            String missing = Libraries.PROBLEM;
            throw new IllegalStateException(missing != null ? missing : NOTHING_REGISTERED);
        }
        return data;
    }

    /** Whether data is registered: kit calls answer instead of throwing. */
    public static boolean isRegistered() {
        return current != null;
    }

    /**
     * A number that changes on every successful registration (never the
     * same twice in a process); 0 while nothing is registered. Keys an app
     * cached (sort keys, search keys) are from the data of their generation:
     * read it before making them (a swap in between makes them look older
     * than they are, which only costs a rebuild), or hold the data around
     * both ({@link Data#generation()}), which ties them exactly.
     */
    public static long generation() {
        Data data = current;
        return data == null ? 0 : data.generation;
    }

    /**
     * Whether the natives could be loaded: the first use of Dialmark or
     * Glyphtone loads its library, and a failure there would be an
     * UnsatisfiedLinkError once and NoClassDefFoundError ever after. Tried
     * once, here, and the cause kept for every kit call's exception.
     */
    private static final class Libraries {
        static final String PROBLEM = load();

        private static String load() {
            StringBuilder problems = new StringBuilder();
            // A class literal does not initialise the class; forName does, loading its library (named as the class).
            for (Class<?> natives : new Class<?>[] {Dialmark.class, Glyphtone.class}) {
                try {
                    Class.forName(natives.getName(), true, natives.getClassLoader());
                } catch (LinkageError | ClassNotFoundException e) {
                    if (problems.length() > 0) problems.append("; ");
                    problems.append("the native library ").append(System.mapLibraryName(natives.getSimpleName()))
                            .append(" could not be loaded (looked for in java.library.path=")
                            .append(System.getProperty("java.library.path")).append("): ").append(e);
                }
            }
            return problems.length() == 0 ? null : problems.toString();
        }

        static void require() {
            if (PROBLEM != null) throw new IllegalStateException(PROBLEM);
        }
    }

    /**
     * Registers every table of the bundle that starts at byte {@code start}
     * of {@code fd}, replacing whatever was registered. The manifest is read
     * whole, every table checked against what the libraries take, the bundle
     * checked against its identity line and the tables read in Java read and
     * parsed, all before anything registered changes. Then the calls in
     * progress are waited for and the tables swapped at once. Whatever fails
     * (here or a table a library refuses), the data registered before goes
     * on answering.
     *
     * @throws IOException naming the manifest line that is malformed, the
     *     table that was refused, or the mismatch between the bundle and its
     *     identity line; or saying that the manifest lists no table
     * @throws IllegalStateException when a native library could not be
     *     loaded, or the calling thread holds the data ({@link #hold()})
     */
    public static synchronized void register(FileDescriptor fd, long start, Reader manifest) throws IOException {
        Libraries.require();
        if (LOCK.getReadHoldCount() > 0) {
            throw new IllegalStateException("ContactData.register called while this thread holds the data");
        }
        if (fd == null || !fd.valid()) throw new IOException("no open file descriptor");
        if (start < 0) throw new IOException("negative start offset " + start);
        if (manifest == null) throw new IOException("no manifest");
        Manifest m = Manifest.read(manifest);
        List<Table> tables = m.tables;
        checkTables(tables, start, m.size);
        OwnDescriptor own = OwnDescriptor.open(fd);
        Data next;
        try {
            Callable<Map<Long, Object>> read = () -> {
                Region region = new Region(fd, own);
                if (m.size >= 0) verify(region, start, m.size, m.crc);
                Map<Long, Object> parsed = new HashMap<>();
                for (Table t : tables) {
                    if (t.kind.library() == TableKind.Library.JAVA) parsed.put(t.slot(), parse(region, start, t));
                }
                return parsed;
            };
            // The kit's own descriptor reads without an interruptible channel; the caller's is
            // read on a thread of the kit's, which nobody can interrupt.
            Map<Long, Object> parsed = own != null ? read.call() : uninterrupted(read);
            next = new Data(generations + 1, Collections.unmodifiableList(tables), start,
                    own != null ? own.fd() : fd, own, parsed);
        } catch (Exception e) {
            closeQuietly(own);
            if (e instanceof IOException) throw (IOException) e;
            if (e instanceof RuntimeException) throw (RuntimeException) e;
            throw new IOException(e);
        }
        swap(next);
        generations++;
    }

    /**
     * Releases every table of both libraries and of the kit, once the calls
     * in progress are done; harmless when none is registered. Kit calls
     * throw afterwards until the next {@link #register}.
     */
    public static synchronized void release() {
        if (LOCK.getReadHoldCount() > 0) {
            throw new IllegalStateException("ContactData.release called while this thread holds the data");
        }
        Data old;
        LOCK.writeLock().lock();
        try {
            old = current;
            current = null;
            releaseNatives();
        } finally {
            LOCK.writeLock().unlock();
        }
        if (old != null) closeQuietly(old.own);
    }

    private static void releaseNatives() {
        if (Libraries.PROBLEM != null) return;  // nothing could have been registered
        Dialmark.ReleaseNative();
        Glyphtone.Release();
    }

    /**
     * Puts {@code next} in place of the current registration, under the
     * write lock: no kit call sees the natives between the two. Should a
     * library refuse one of next's tables, the current registration is
     * registered again from its own descriptor and the refusal thrown.
     */
    private static void swap(Data next) throws IOException {
        Data old;
        LOCK.writeLock().lock();
        try {
            old = current;
            releaseNatives();
            String refused;
            Throwable thrown = null;
            try {
                refused = registerNatives(next);
            } catch (RuntimeException | Error e) {  // the VM out of memory in a native call, say
                refused = "registering the tables failed: " + e;
                thrown = e;
            }
            if (refused == null) {
                current = next;
            } else {
                releaseNatives();
                closeQuietly(next.own);
                boolean lost = old != null && !registerAgain(old);
                if (lost) {
                    // Its descriptor is gone (the caller closed the one there was), or a library refused it now.
                    releaseNatives();
                    current = null;
                    closeQuietly(old.own);
                }
                if (thrown instanceof RuntimeException) throw (RuntimeException) thrown;
                if (thrown instanceof Error) throw (Error) thrown;
                throw new IOException(refused + (lost ? "; the data registered before could not be registered again,"
                        + " so nothing is registered" : ""));
            }
        } finally {
            LOCK.writeLock().unlock();
        }
        if (old != null) closeQuietly(old.own);
    }

    /** Registers a registration's native tables again after a refused swap; whether all of them were taken. */
    private static boolean registerAgain(Data d) {
        if (!d.fd.valid()) return false;
        try {
            return registerNatives(d) == null;
        } catch (RuntimeException | Error e) {
            return false;
        }
    }

    /** Registers every native table of {@code d}; the refusal of the first table refused, or null. */
    private static String registerNatives(Data d) {
        for (Table t : d.tables) {
            long at = d.start + t.offset;
            int result;
            switch (t.kind.library()) {
                case DIALMARK:
                    result = Dialmark.initFileHandlerNative(t.kind.dialmarkKind(), d.fd, at, t.length, t.key);
                    break;
                case GLYPHTONE:
                    result = Glyphtone.InitLib(d.fd, (int) at, (int) t.length);  // checkTables: in the int range
                    break;
                default:  // read in Java, parsed already
                    continue;
            }
            if (result != 0) return t.name() + " was refused: " + result;
        }
        return null;
    }

    /**
     * What the libraries would refuse once the old data is released, refused
     * before: a region beyond what its library can address, a sum past the
     * long range, a table outside the bundle, a Java-read table over its
     * kind's size.
     */
    private static void checkTables(List<Table> tables, long start, long size) throws IOException {
        if (size > Long.MAX_VALUE - start) {
            throw new IOException("the bundle's " + size + " bytes end past 2^63 - 1 once the start " + start + " is added");
        }
        for (Table t : tables) {
            if (t.offset + t.length > Long.MAX_VALUE - start) {
                throw new IOException(t.name() + " ends past 2^63 - 1 bytes once the start " + start + " is added");
            }
            if (size >= 0 && t.offset + t.length > size) {
                throw new IOException(t.name() + " lies outside the bundle's " + size + " bytes");
            }
            long at = start + t.offset;
            switch (t.kind.library()) {
                case DIALMARK:
                case GLYPHTONE:
                    if (at > Integer.MAX_VALUE || t.length > Integer.MAX_VALUE) {
                        throw new IOException(t.name() + " lies beyond 2 GiB, which the library cannot address");
                    }
                    break;
                default:
                    if (t.length > t.kind.maxBytes()) {
                        throw new IOException(t.name() + " has " + t.length + " bytes, more than the "
                                + t.kind.maxBytes() + " its kind may have");
                    }
                    break;
            }
        }
    }

    private static Object parse(Region region, long start, Table t) throws IOException {
        byte[] bytes = new byte[(int) t.length];  // checkTables: at most maxBytes
        region.readFully(start + t.offset, bytes, bytes.length, t.name());
        Object table;
        try {
            table = t.kind.parser().parse(bytes);
        } catch (IOException e) {
            throw new IOException(t.name() + ": " + e.getMessage(), e);
        }
        if (table == null) throw new IOException(t.name() + ": its parser made nothing of it");
        return table;
    }

    /** Compares the bundle's length and CRC-32 with its identity line. */
    private static void verify(Region region, long start, long size, long crc) throws IOException {
        CRC32 sum = new CRC32();
        byte[] buffer = new byte[(int) Math.min(size, 64 * 1024)];
        for (long done = 0; done < size; ) {
            int n = (int) Math.min(buffer.length, size - done);
            int got = region.read(start + done, buffer, n);
            if (got < 0) {
                throw new IOException("the bundle has " + done + " bytes at offset " + start
                        + ", its manifest says " + size);
            }
            sum.update(buffer, 0, got);
            done += got;
        }
        if (sum.getValue() != crc) {
            throw new IOException(String.format(Locale.ROOT, "the bundle's CRC-32 is %08x, its manifest says %08x",
                    sum.getValue(), crc));
        }
    }

    /**
     * Positional reads of the bundle: through the kit's own descriptor when
     * it has one (its position is its own, and a plain read is not
     * interruptible); else through a channel on the caller's, which never
     * uses or moves the shared position.
     */
    private static final class Region {
        private final OwnDescriptor own;
        private final FileDescriptor fd;
        private FileChannel channel;

        Region(FileDescriptor fd, OwnDescriptor own) {
            this.fd = fd;
            this.own = own;
        }

        /** Up to {@code n} bytes at {@code at} into {@code buffer}; -1 at the end of the file. */
        int read(long at, byte[] buffer, int n) throws IOException {
            if (own != null) return own.read(at, buffer, n);
            if (channel == null) {
                // Not closed: that would close the caller's descriptor. The one
                // case where a stream stays attached to it (see OwnDescriptor).
                @SuppressWarnings("resource")
                FileChannel c = new FileInputStream(fd).getChannel();
                channel = c;
            }
            return channel.read(ByteBuffer.wrap(buffer, 0, n), at);
        }

        void readFully(long at, byte[] buffer, int n, String what) throws IOException {
            for (int done = 0; done < n; ) {
                int got = read(at + done, buffer, n - done);
                if (got < 0) throw new IOException(what + " ends past the end of the file");
                done += got;
            }
        }
    }

    /**
     * Runs {@code work} on a thread of its own and waits for it without
     * giving in to an interrupt (the interrupt status is kept for the caller).
     */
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

    private static void closeQuietly(OwnDescriptor own) {
        if (own != null) own.close();
    }
}
