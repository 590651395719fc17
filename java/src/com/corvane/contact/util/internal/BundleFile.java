package com.corvane.contact.util.internal;

import java.io.File;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.RandomAccessFile;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;

/**
 * A registered bundle's file as the kit reads it, and the descriptor the
 * libraries are given. Three forms:
 * <ul>
 *   <li>a file the kit opened itself ({@code register(File, File)}): its
 *       own descriptor, read positionally, closed with the registration;
 *   <li>on Android, a duplicate of the caller's descriptor
 *       ({@code android.system.Os.dup}, read with {@code Os.pread}; public
 *       since API level 21, found by reflection since the kit is plain Java);
 *   <li>elsewhere, the caller's descriptor itself, read through a channel on
 *       a thread of the kit's own (a channel read is interruptible, and an
 *       interrupt would close the caller's descriptor); each such register
 *       leaves a stream attached to it, as any {@code FileInputStream} on it
 *       does.
 * </ul>
 * Reads never use or move a file position that anyone else shares.
 */
public abstract class BundleFile {
    private final FileDescriptor fd;

    BundleFile(FileDescriptor fd) {
        this.fd = fd;
    }

    /** What the libraries are given. */
    final FileDescriptor fd() {
        return fd;
    }

    /** Up to {@code n} bytes at {@code at} into {@code buffer}; -1 at the end of the file. */
    abstract int read(long at, byte[] buffer, int n) throws IOException;

    /** Whether reads go through a descriptor of the kit's own: not interruptible, and closed by {@link #close}. */
    abstract boolean own();

    /** Whether the descriptor is still open. */
    boolean valid() {
        return fd.valid();
    }

    /** Closes the kit's own descriptor; leaves the caller's alone. */
    abstract void close();

    /** Where a registration's bundle comes from, checked before the manifest is read and opened after. */
    public abstract static class Source {
        Source() {}

        abstract void check() throws IOException;

        abstract BundleFile open() throws IOException;

        /**
         * A file the kit opens itself.
         *
         * @param file the bundle
         * @return the source
         */
        public static Source of(final File file) {
            return new Source() {
                @Override
                void check() throws IOException {
                    if (file == null) throw new IOException("no bundle file");
                }

                @Override
                BundleFile open() throws IOException {
                    return new Opened(new RandomAccessFile(file, "r"));
                }
            };
        }

        /**
         * The caller's open descriptor: duplicated where the system allows, else read as it is.
         *
         * @param fd the caller's descriptor, which the kit never closes
         * @return the source
         */
        public static Source of(final FileDescriptor fd) {
            return new Source() {
                @Override
                void check() throws IOException {
                    if (fd == null || !fd.valid()) throw new IOException("no open file descriptor");
                }

                @Override
                BundleFile open() throws IOException {
                    BundleFile own = Android.dup(fd);
                    return own != null ? own : new Callers(fd);
                }
            };
        }
    }

    /**
     * A file opened by the kit, read by seek and read: a plain read, which an
     * interrupt does not stop (a channel's would close the file). The
     * position is the kit's alone: the libraries' duplicates share it but
     * read with pread, and the registry reads on one thread at a time.
     */
    private static final class Opened extends BundleFile {
        private final RandomAccessFile file;

        Opened(RandomAccessFile file) throws IOException {
            super(file.getFD());
            this.file = file;
        }

        @Override
        int read(long at, byte[] buffer, int n) throws IOException {
            file.seek(at);
            return file.read(buffer, 0, n);
        }

        @Override
        boolean own() {
            return true;
        }

        @Override
        void close() {
            try {
                file.close();
            } catch (IOException e) {
                // read-only: nothing was lost
            }
        }
    }

    private static final class Android extends BundleFile {
        private static final Method DUP;
        private static final Method PREAD;
        private static final Method CLOSE;

        static {
            Method dup = null;
            Method pread = null;
            Method close = null;
            try {
                Class<?> os = Class.forName("android.system.Os");
                dup = os.getMethod("dup", FileDescriptor.class);
                pread = os.getMethod("pread", FileDescriptor.class, byte[].class, int.class, int.class, long.class);
                close = os.getMethod("close", FileDescriptor.class);
            } catch (ClassNotFoundException | NoSuchMethodException | RuntimeException e) {
                dup = null;  // not Android
            }
            DUP = dup;
            PREAD = pread;
            CLOSE = close;
        }

        private Android(FileDescriptor fd) {
            super(fd);
        }

        static BundleFile dup(FileDescriptor fd) {
            if (DUP == null) return null;
            try {
                FileDescriptor own = (FileDescriptor) DUP.invoke(null, fd);
                return own != null && own.valid() ? new Android(own) : null;
            } catch (ReflectiveOperationException | RuntimeException e) {
                return null;
            }
        }

        @Override
        int read(long at, byte[] buffer, int n) throws IOException {
            try {
                int got = (Integer) PREAD.invoke(null, fd(), buffer, 0, n, at);
                return got == 0 && n > 0 ? -1 : got;  // pread's end of file
            } catch (InvocationTargetException e) {
                Throwable cause = e.getCause();
                throw cause instanceof IOException ? (IOException) cause : new IOException(String.valueOf(cause), cause);
            } catch (IllegalAccessException | RuntimeException e) {
                throw new IOException(e);
            }
        }

        @Override
        boolean own() {
            return true;
        }

        @Override
        void close() {
            try {
                CLOSE.invoke(null, fd());
            } catch (ReflectiveOperationException | RuntimeException e) {
                // a read-only descriptor: nothing was lost
            }
        }
    }

    /** The caller's descriptor, read through a channel that never uses or moves the shared position. */
    private static final class Callers extends BundleFile {
        private FileChannel channel;

        Callers(FileDescriptor fd) {
            super(fd);
        }

        @Override
        int read(long at, byte[] buffer, int n) throws IOException {
            if (channel == null) {
                // Not closed: that would close the caller's descriptor. The one
                // case where a stream stays attached to it.
                @SuppressWarnings("resource")
                FileChannel c = new FileInputStream(fd()).getChannel();
                channel = c;
            }
            return channel.read(ByteBuffer.wrap(buffer, 0, n), at);
        }

        @Override
        boolean own() {
            return false;
        }

        @Override
        void close() {
            // the caller's
        }
    }
}
