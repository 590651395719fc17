package com.corvane.contact.util;

import com.corvane.contact.util.phonenuminfo.Dialmark;
import com.corvane.contact.util.pinyinlib.Glyphtone;
import java.io.BufferedReader;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.Reader;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.zip.CRC32;

/**
 * Registers the tables of a data bundle, as the data tool writes it (one
 * file, {@code contactdata.bin}, and its manifest), with both libraries.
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
 * except {@code # bundle size=N crc32=XXXXXXXX}: when present, the bundle's
 * bytes are checked against it before anything is registered. Kinds are
 * area, cardtype, city, haoduan (under its key) and pinyin; a kind this
 * class does not know is refused, since the manifest and this class ship
 * together and a table that would silently go missing is worse than a
 * start-up failure.
 *
 * <p>The libraries duplicate the descriptor: the caller may close its own
 * afterwards. This class never closes it and never moves its file position
 * (the check reads positionally).
 */
public final class ContactData {
    private static final String IDENTITY = "# bundle ";

    private ContactData() {}

    private static final class Table {
        final int line;
        final String kind;
        final int key;
        final long offset;
        final long length;

        Table(int line, String kind, int key, long offset, long length) {
            this.line = line;
            this.kind = kind;
            this.key = key;
            this.offset = offset;
            this.length = length;
        }

        String name() {
            return "the " + kind + (kind.equals("haoduan") ? " table " + key : " table") + " (manifest line " + line + ")";
        }
    }

    /**
     * Registers every table of the bundle that starts at byte {@code start}
     * of {@code fd}, replacing whatever both libraries held. The manifest is
     * read whole and the bundle checked first: a malformed line, a manifest
     * without any table or a bundle that does not match its identity line
     * changes nothing. Then both
     * libraries are released and the tables registered in manifest order; a
     * table a library refuses leaves nothing registered at all.
     *
     * @throws IOException naming the manifest line that is malformed, the
     *     table that was refused, or the mismatch between the bundle and its
     *     identity line; or saying that the manifest lists no table
     */
    public static synchronized void register(FileDescriptor fd, long start, Reader manifest) throws IOException {
        if (fd == null || !fd.valid()) throw new IOException("no open file descriptor");
        if (start < 0) throw new IOException("negative start offset " + start);
        if (manifest == null) throw new IOException("no manifest");
        long[] identity = new long[2];
        List<Table> tables = readManifest(manifest, identity);
        long size = identity[0];
        if (size >= 0) {
            for (Table t : tables) {
                if (t.offset + t.length > size) {
                    throw new IOException(t.name() + " lies outside the bundle's " + size + " bytes");
                }
            }
            verify(fd, start, size, identity[1]);
        }
        release();
        boolean done = false;
        try {
            for (Table t : tables) registerTable(fd, start, t);
            done = true;
        } finally {
            if (!done) release();
        }
    }

    /** Releases every table of both libraries; harmless when none is registered. */
    public static synchronized void release() {
        Dialmark.ReleaseNative();
        Glyphtone.Release();
    }

    private static void registerTable(FileDescriptor fd, long start, Table t) throws IOException {
        long at = start + t.offset;
        int result;
        switch (t.kind) {
            case "area":
                result = Dialmark.initFileHandlerNative(Dialmark.KIND_AREA, fd, at, t.length, 0);
                break;
            case "cardtype":
                result = Dialmark.initFileHandlerNative(Dialmark.KIND_CARDTYPE, fd, at, t.length, 0);
                break;
            case "city":
                result = Dialmark.initFileHandlerNative(Dialmark.KIND_CITY, fd, at, t.length, 0);
                break;
            case "haoduan":
                result = Dialmark.initFileHandlerNative(Dialmark.KIND_HAODUAN, fd, at, t.length, t.key);
                break;
            default:  // pinyin: the manifest reader lets no other kind through
                if (at > Integer.MAX_VALUE || t.length > Integer.MAX_VALUE) {
                    throw new IOException(t.name() + " lies beyond 2 GiB, which InitLib cannot address");
                }
                result = Glyphtone.InitLib(fd, (int) at, (int) t.length);
                break;
        }
        if (result != 0) throw new IOException(t.name() + " was refused: " + result);
    }

    private static List<Table> readManifest(Reader reader, long[] identity) throws IOException {
        identity[0] = -1;
        List<Table> tables = new ArrayList<>();
        BufferedReader in = new BufferedReader(reader);
        int number = 0;
        for (String line; (line = in.readLine()) != null; ) {
            number++;
            if (line.startsWith(IDENTITY)) {
                if (identity[0] >= 0 || !parseIdentity(line.substring(IDENTITY.length()), identity)) {
                    throw new IOException("manifest line " + number + ": malformed bundle identity: " + line);
                }
                continue;
            }
            if (line.isEmpty() || line.startsWith("#")) continue;
            tables.add(parseTable(number, line));
        }
        // An empty reader (the wrong asset, a truncated file) would otherwise leave the app without data, silently.
        if (tables.isEmpty()) throw new IOException("the manifest lists no table");
        return tables;
    }

    private static Table parseTable(int number, String line) throws IOException {
        String[] f = line.split("\t", -1);
        String bad = null;
        if (f.length != 4) {
            bad = "expected kind<TAB>key<TAB>offset<TAB>length";
        } else if (!isKnownKind(f[0])) {
            bad = "unknown kind \"" + f[0] + "\" (area, cardtype, city, haoduan or pinyin)";
        } else {
            long key = decimal(f[1], true);
            long offset = decimal(f[2], false);
            long length = decimal(f[3], false);
            if (key < Integer.MIN_VALUE || key > Integer.MAX_VALUE) {
                bad = "the key is not an int";
            } else if (offset < 0 || length < 0 || offset > Long.MAX_VALUE - length) {
                bad = "the offset and length must be decimal numbers, at most 2^63 - 1 together";
            } else {
                return new Table(number, f[0], (int) key, offset, length);
            }
        }
        throw new IOException("manifest line " + number + ": " + bad + ": " + line);
    }

    private static boolean isKnownKind(String kind) {
        switch (kind) {
            case "area": case "cardtype": case "city": case "haoduan": case "pinyin":
                return true;
            default:
                return false;
        }
    }

    /** A plain decimal (a leading '-' only where allowed), or Long.MIN_VALUE for anything else. */
    private static long decimal(String s, boolean signed) {
        int i = signed && s.startsWith("-") ? 1 : 0;
        if (i == s.length() || s.length() - i > 18) return Long.MIN_VALUE;
        long v = 0;
        for (int j = i; j < s.length(); j++) {
            char c = s.charAt(j);
            if (c < '0' || c > '9') return Long.MIN_VALUE;
            v = v * 10 + (c - '0');
        }
        return i == 1 ? -v : v;
    }

    /** "size=N crc32=xxxxxxxx" into identity[0] and identity[1]. */
    private static boolean parseIdentity(String s, long[] identity) {
        String[] f = s.split(" ", -1);
        if (f.length != 2 || !f[0].startsWith("size=") || !f[1].startsWith("crc32=")) return false;
        long size = decimal(f[0].substring(5), false);
        String crc = f[1].substring(6);
        if (size < 0 || crc.length() != 8) return false;
        long value = 0;
        for (int i = 0; i < 8; i++) {
            int digit = Character.digit(crc.charAt(i), 16);
            if (digit < 0 || Character.isUpperCase(crc.charAt(i))) return false;
            value = value << 4 | digit;
        }
        identity[0] = size;
        identity[1] = value;
        return true;
    }

    /**
     * Reads the bundle positionally (the descriptor's shared position stays
     * where it is) and compares its length and CRC-32 with the identity line.
     * The channel is not closed: that would close the caller's descriptor.
     */
    private static void verify(FileDescriptor fd, long start, long size, long crc) throws IOException {
        @SuppressWarnings("resource")
        FileChannel channel = new FileInputStream(fd).getChannel();
        CRC32 sum = new CRC32();
        ByteBuffer buffer = ByteBuffer.allocate((int) Math.min(size, 64 * 1024));
        long done = 0;
        while (done < size) {
            buffer.clear();
            if (size - done < buffer.capacity()) buffer.limit((int) (size - done));
            int n = channel.read(buffer, start + done);
            if (n < 0) {
                throw new IOException("the bundle has " + done + " bytes at offset " + start
                        + ", its manifest says " + size);
            }
            buffer.flip();
            sum.update(buffer.array(), 0, buffer.limit());
            done += n;
        }
        if (sum.getValue() != crc) {
            throw new IOException(String.format(Locale.ROOT, "the bundle's CRC-32 is %08x, its manifest says %08x",
                    sum.getValue(), crc));
        }
    }
}
