package com.corvane.contact.util;

import com.corvane.contact.util.internal.BundleFile;
import com.corvane.contact.util.internal.Hold;
import com.corvane.contact.util.internal.Registration;
import com.corvane.contact.util.internal.Registry;
import java.io.File;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.charset.StandardCharsets;

/**
 * Registers the tables of a data bundle, as the data tool writes it (one
 * file, {@code contactdata.bin}, and its manifest), with both libraries and
 * the kit, and holds the registered data for each kit call.
 *
 * <pre>
 * // Android: the bundle as an uncompressed asset
 * try (AssetFileDescriptor afd = assets.openFd("contactdata.bin");
 *      Reader manifest = new InputStreamReader(assets.open("contactdata.manifest"), StandardCharsets.UTF_8)) {
 *     ContactData.register(afd.getFileDescriptor(), afd.getStartOffset(), manifest);
 * }
 * // a desktop app, a tool or a test: two files
 * ContactData.register(new File("contactdata.bin"), new File("contactdata.manifest"));
 * </pre>
 *
 * {@code register} reads and checks the whole bundle (about 120 ms cold on a
 * desktop machine, more on a phone): call it from a background thread, at
 * start-up and again after a data update, and let the UI ask
 * {@link #isRegistered()} meanwhile.
 *
 * <p>The manifest has one line per table, {@code kind<TAB>key<TAB>offset<TAB>length},
 * offsets from the start of the bundle; lines starting with "#" are comments,
 * except the identity line {@code # identity size=N crc32=XXXXXXXX tables=XXXXXXXX}
 * (or an older tool's {@code # bundle size=N crc32=XXXXXXXX}), which
 * {@code register} requires: the bundle's bytes and the manifest's table
 * lines are checked against it before anything is registered. The data
 * tool's documentation gives the manifest's whole grammar, which this class
 * and the tool read alike (a kind or key named twice, say, is refused by
 * both).
 *
 * <h2>Lifecycle</h2>
 * <ul>
 *   <li><b>State.</b> {@link #isRegistered()} says whether data is registered;
 *       {@link #generation()} changes on every successful registration, so
 *       that keys made on other data (sort keys, search keys) can be told apart.
 *   <li><b>No answer without data.</b> Before the first registration and after
 *       {@link #release()}, every kit call (the entry points of
 *       {@code NumberLocator} and {@code PinyinNames}, {@link #hold()} and
 *       {@link #dataVersion()}) throws {@code IllegalStateException} naming
 *       {@code ContactData.register}; when a native library could not be
 *       loaded, or loads but lacks its JNI functions, the exception names the
 *       library, on every call. The raw classes {@code Dialmark} and
 *       {@code Glyphtone} keep their own behaviour.
 *   <li><b>One registration per call.</b> Each kit call holds the registered
 *       data from start to end: it answers wholly from the registration that
 *       was current when it started, however many native calls it makes.
 *       {@code register} while registered swaps everything at once: it reads
 *       and checks the new bundle first, then waits for the holds in
 *       progress, replaces the tables and lets the waiting calls go on with
 *       the new data.
 *   <li><b>A refused registration keeps the old data.</b> Whatever refuses a
 *       registration (a malformed manifest, a mismatched identity, a table a
 *       library refuses, an I/O error, an {@code Error} such as
 *       {@code OutOfMemoryError}), every descriptor it opened is closed and
 *       the registration before it goes on answering as before: its bundle's
 *       identity is checked again before its tables are registered again, and
 *       if its file changed underneath, nothing is registered (the exception
 *       says so) rather than a mix of two files.
 *   <li><b>Replace a bundle by renaming.</b> The libraries read the registered
 *       file as they need it, long after {@code register}: write a data update
 *       to a new file and rename it over the old one (or register the new
 *       file), never rewrite a registered bundle in place.
 * </ul>
 *
 * <h2>Threads</h2>
 * Any thread may call the kit at any time, and {@code register} and
 * {@code release} may come from any thread. The rule, which no interleaving
 * can hang:
 * <ul>
 *   <li>While an app's hold ({@link #hold()}) is open on any thread, every
 *       kit call and every further hold, on any thread, answers from the held
 *       data at once, even with a {@code register} waiting: the app may sort
 *       its contact list on a parallel stream inside its hold.
 *   <li>A waiting {@code register} or {@code release} swaps once every hold
 *       has ended. Without an open app hold, kit calls and a waiting
 *       {@code register} take turns: calls that arrive while it waits go after
 *       it, so that neither starves.
 *   <li>A thread that has a hold open may not call {@code register} or
 *       {@code release} (it would wait for itself): they throw
 *       {@code IllegalStateException}.
 *   <li>A hold that is never closed keeps its data: kit calls go on
 *       answering from it, and a {@code register} or {@code release} waits
 *       for ever. Close each hold, best by try-with-resources.
 * </ul>
 * The raw natives are {@code static synchronized} per class, so native calls
 * never overlap within a library.
 *
 * <h2>Descriptors</h2>
 * {@link #register(File, File)} opens the bundle itself and keeps that
 * descriptor while the data is registered (to register that data again after
 * a refused registration), closing it when the data is replaced or released.
 * {@link #register(FileDescriptor, long, Reader)} never closes the caller's
 * descriptor, never moves its file position, and on Android attaches no
 * stream to it: the kit takes a descriptor of its own
 * ({@code android.system.Os.dup}, read with {@code Os.pread}), reads and
 * registers through that and keeps it likewise; the caller may close its own
 * as soon as {@code register} returns. Elsewhere (a desktop JVM) it cannot
 * have one: it reads the caller's descriptor on a thread of its own (each
 * such register leaves a stream attached to the descriptor, as any
 * {@code FileInputStream} on it does) and registers it with the libraries; a
 * refused registration then registers the earlier data again only while the
 * earlier descriptor is open. A thread's interrupt status neither disturbs
 * {@code register} nor is cleared by it.
 */
public final class ContactData {
    private ContactData() {}

    /**
     * One hold of a successful registration: what a kit call answers from
     * while it holds it. Got from {@link #hold()}, best closed by
     * try-with-resources:
     *
     * <pre>
     * try (ContactData.Data data = ContactData.hold()) {
     *     ... every kit call, on any thread, answers from this registration
     * }
     * </pre>
     *
     * Each {@code hold()} gives a handle of its own. Closing it a second time
     * does nothing, and it may be closed on another thread than the one that
     * took it.
     */
    public static final class Data implements AutoCloseable {
        private final Hold hold;

        Data(Hold hold) {
            this.hold = hold;
        }

        /**
         * The registration's {@link ContactData#generation()}.
         *
         * @return the generation of the data held
         */
        public long generation() {
            return hold.data().generation();
        }

        /** Lets the registration go: {@code register} and {@code release} may go on once every hold ended. */
        @Override
        public void close() {
            hold.close();
        }
    }

    /**
     * Holds the registered data until {@link Data#close()}, so that many kit
     * calls answer from one registration (a whole contact list's sort keys,
     * say). Waits while a registration is being swapped in, and, without
     * another open hold, while a {@code register} waits.
     *
     * @return a new hold
     * @throws IllegalStateException when nothing is registered (naming
     *     {@code ContactData.register}), or a native library cannot be used
     *     (naming it)
     */
    public static Data hold() {
        return new Data(Registry.hold(true));
    }

    /**
     * Whether data is registered: kit calls answer instead of throwing.
     *
     * @return true while a registration is current
     */
    public static boolean isRegistered() {
        return Registry.current() != null;
    }

    /**
     * A number that changes on every successful registration (never the
     * same twice in a process). Keys an app cached (sort keys, search keys)
     * are from the data of their generation: read it before making them (a
     * swap in between makes them look older than they are, which only costs
     * a rebuild), or hold the data around both ({@link Data#generation()}),
     * which ties them exactly.
     *
     * @return the current generation; 0 while nothing is registered
     */
    public static long generation() {
        Registration data = Registry.current();
        return data == null ? 0 : data.generation();
    }

    /**
     * The registered data's version: when and from which sources its bundle
     * was made, for an app to show or log, e.g.
     * {@code 2026-12-29; libphonenumber 8.13.51, CLDR 48, Unihan 17.0}.
     *
     * @return the text of the bundle's version table; "" when the bundle has
     *     none (an older tool's) or one of a newer layout
     * @throws IllegalStateException when nothing is registered, like every kit call
     */
    public static String dataVersion() {
        try (Hold hold = Registry.hold(false)) {
            return hold.data().version();
        }
    }

    /**
     * Registers every table of the bundle that starts at byte {@code start}
     * of {@code fd}, replacing whatever was registered. The manifest is read
     * whole, every table checked against what the libraries take, the bundle
     * checked against its identity line and the tables read in Java parsed,
     * all before anything registered changes. Then the holds in progress are
     * waited for and the tables swapped at once. Whatever fails (here or a
     * table a library refuses), the data registered before goes on answering.
     *
     * @param fd an open descriptor on the file holding the bundle; never closed
     * @param start where the bundle starts in the file
     * @param manifest the manifest's text, as UTF-8 decoded; read whole, not closed
     * @throws IOException naming the manifest line that is malformed, the
     *     table that was refused, or the mismatch between the bundle and its
     *     identity line; or saying that the manifest lists no table or has no
     *     identity line
     * @throws IllegalStateException when a native library cannot be used, or
     *     the calling thread holds the data ({@link #hold()})
     */
    public static void register(FileDescriptor fd, long start, Reader manifest) throws IOException {
        Registry.register(NativeCalls.INSTANCE, BundleFile.Source.of(fd), start, manifest);
    }

    /**
     * Registers the bundle in the file {@code bundle} with the manifest in
     * {@code manifest} (UTF-8), as {@link #register(FileDescriptor, long, Reader)}
     * does; the kit opens the bundle itself and owns that descriptor, which
     * it closes when the data is replaced or released.
     *
     * @param bundle the bundle, {@code contactdata.bin}
     * @param manifest its manifest, {@code contactdata.manifest}
     * @throws IOException when a file cannot be read, or for the reasons of
     *     {@link #register(FileDescriptor, long, Reader)}
     * @throws IllegalStateException when a native library cannot be used, or
     *     the calling thread holds the data
     */
    public static void register(File bundle, File manifest) throws IOException {
        if (manifest == null) throw new IOException("no manifest");
        try (Reader m = new InputStreamReader(new FileInputStream(manifest), StandardCharsets.UTF_8)) {
            Registry.register(NativeCalls.INSTANCE, BundleFile.Source.of(bundle), 0, m);
        }
    }

    /**
     * Releases every table of both libraries and of the kit, once the holds
     * in progress ended; harmless when none is registered. Kit calls throw
     * afterwards until the next {@code register}.
     *
     * @throws IllegalStateException when the calling thread holds the data
     */
    public static void release() {
        Registry.release(NativeCalls.INSTANCE);
    }
}
