package com.corvane.contact.util.internal;

import com.corvane.contact.util.internal.Manifest.Table;
import java.io.IOException;
import java.io.Reader;
import java.util.Collections;
import java.util.Map;

/**
 * The registered data and its changes: the holds of kit calls and apps, and
 * register and release with their rollback (the bundle read and checked by
 * {@link VerifiedRead}). Whatever is thrown inside a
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
        Thread me = app ? Thread.currentThread() : null;
        if (app) {
            LOCK.enterApp(me);
        } else {
            LOCK.enterCall();
        }
        Registration data = current;
        if (data == null) {
            if (app) {
                LOCK.exitApp(me);
            } else {
                LOCK.exitCall();
            }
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
            VerifiedRead.checkTables(m.tables, start, m.size);
            BundleFile file = source.open();
            boolean registered = false;
            try {
                Map<TableKind, Object> parsed = VerifiedRead.tables(file, start, m);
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
                VerifiedRead.identity(old.file, old.start, old.size, old.crc);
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
}
