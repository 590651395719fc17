package com.corvane.contact.testsupport;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * One file holding several tables one after the other, as the app ships an
 * uncompressed asset: each table is a region (offset, length) of the file.
 */
public final class Asset {
    public record Region(long offset, long length) {
        public int intOffset() {
            return Math.toIntExact(offset);
        }

        public int intLength() {
            return Math.toIntExact(length);
        }
    }

    private final Bytes bytes = new Bytes();

    /** Appends the bytes and answers the region they occupy. */
    public Region put(byte[] data) {
        long offset = bytes.size();
        bytes.raw(data);
        return new Region(offset, data.length);
    }

    public Path writeTo(Path file) {
        try {
            return Files.write(file, bytes.toArray());
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }
}
