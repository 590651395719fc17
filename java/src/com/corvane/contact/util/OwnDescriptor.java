package com.corvane.contact.util;

import java.io.FileDescriptor;
import java.io.IOException;
import java.io.RandomAccessFile;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;

/**
 * The kit's own descriptor on the file behind a caller's FileDescriptor:
 * {@code ContactData} reads the bundle through it (positionally, never
 * through the caller's file position, and not interruptible), registers it
 * with the libraries, keeps it while the data is registered (to register
 * that data again after a refused registration) and closes it, all without
 * touching the caller's descriptor or attaching a stream to it.
 *
 * <p>On Android, {@code android.system.Os.dup} and {@code pread} (public
 * since API level 21; found by reflection, since the kit is plain Java).
 * Elsewhere the descriptor's entry in {@code /proc/self/fd} opened again,
 * which needs the descriptor's number: a private field of FileDescriptor,
 * read by reflection or, where java.io is closed to it (Java 16 and later),
 * through sun.misc.Unsafe.
 */
abstract class OwnDescriptor {
    private final FileDescriptor fd;

    OwnDescriptor(FileDescriptor fd) {
        this.fd = fd;
    }

    /** What the libraries are given. */
    final FileDescriptor fd() {
        return fd;
    }

    /** Up to {@code n} bytes at {@code at} into {@code buffer}; -1 at the end of the file. */
    abstract int read(long at, byte[] buffer, int n) throws IOException;

    abstract void close();

    /** The kit's own descriptor on {@code fd}'s file, or null where none can be had. */
    static OwnDescriptor open(FileDescriptor fd) {
        OwnDescriptor own = Android.dup(fd);
        return own != null ? own : Reopened.open(fd);
    }

    private static final class Android extends OwnDescriptor {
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

        static OwnDescriptor dup(FileDescriptor fd) {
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
        void close() {
            try {
                CLOSE.invoke(null, fd());
            } catch (ReflectiveOperationException | RuntimeException e) {
                // a read-only descriptor: nothing was lost
            }
        }
    }

    private static final class Reopened extends OwnDescriptor {
        private static final Field NUMBER;
        private static final Object UNSAFE;
        private static final Method UNSAFE_GET_INT;
        private static final long NUMBER_OFFSET;

        static {
            Field number = null;
            for (String name : new String[] {"descriptor", "fd"}) {  // Android's name, OpenJDK's
                try {
                    Field f = FileDescriptor.class.getDeclaredField(name);
                    if (f.getType() == int.class) number = f;
                } catch (NoSuchFieldException e) {
                    // the other name
                }
                if (number != null) break;
            }
            boolean readable = false;
            if (number != null) {
                try {
                    number.setAccessible(true);
                    readable = true;
                } catch (RuntimeException e) {
                    // java.io closed to reflection: read the field through Unsafe
                }
            }
            Object unsafe = null;
            Method getInt = null;
            long offset = -1;
            if (number != null && !readable) {
                try {
                    Class<?> u = Class.forName("sun.misc.Unsafe");
                    Field the = u.getDeclaredField("theUnsafe");
                    the.setAccessible(true);
                    unsafe = the.get(null);
                    offset = (Long) u.getMethod("objectFieldOffset", Field.class).invoke(unsafe, number);
                    getInt = u.getMethod("getInt", Object.class, long.class);
                } catch (ReflectiveOperationException | RuntimeException e) {
                    unsafe = null;
                    getInt = null;
                }
            }
            NUMBER = readable ? number : null;
            UNSAFE = unsafe;
            UNSAFE_GET_INT = getInt;
            NUMBER_OFFSET = offset;
        }

        private final RandomAccessFile file;

        private Reopened(RandomAccessFile file) throws IOException {
            super(file.getFD());
            this.file = file;
        }

        private static int number(FileDescriptor fd) {
            try {
                if (NUMBER != null) return NUMBER.getInt(fd);
                if (UNSAFE_GET_INT != null) return (Integer) UNSAFE_GET_INT.invoke(UNSAFE, fd, NUMBER_OFFSET);
            } catch (ReflectiveOperationException | RuntimeException e) {
                // no number
            }
            return -1;
        }

        static OwnDescriptor open(FileDescriptor fd) {
            int n = number(fd);
            if (n < 0) return null;
            RandomAccessFile file = null;
            try {
                file = new RandomAccessFile("/proc/self/fd/" + n, "r");
                return new Reopened(file);
            } catch (IOException | RuntimeException e) {
                if (file != null) {
                    try {
                        file.close();
                    } catch (IOException ignored) {
                        // read-only
                    }
                }
                return null;
            }
        }

        /** Its own file position, which nothing else uses; a plain read, which an interrupt does not stop. */
        @Override
        int read(long at, byte[] buffer, int n) throws IOException {
            file.seek(at);
            return file.read(buffer, 0, n);
        }

        @Override
        void close() {
            try {
                file.close();
            } catch (IOException e) {
                // a read-only descriptor: nothing was lost
            }
        }
    }
}
