package com.corvane.contact.testsupport;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/**
 * The descriptors this process has open on given files. The JVM opens and
 * closes descriptors of its own at any moment (jars, /proc and cgroup files
 * read by its compiler and GC threads), so a total count is not stable; the
 * descriptors that refer to a test's own files are, since only the test and
 * the libraries' duplicates of its descriptors open those.
 */
public final class OpenDescriptors {
    private OpenDescriptors() {}

    /**
     * Every descriptor that refers to one of the files (same device and
     * inode), as "number -> file name" in descriptor order.
     */
    public static List<String> on(Path... files) {
        try {
            Map<Object, String> names = new HashMap<>();
            for (Path file : files) names.put(key(file), file.getFileName().toString());
            TreeMap<Integer, String> found = new TreeMap<>();
            try (DirectoryStream<Path> fds = Files.newDirectoryStream(Path.of("/proc/self/fd"))) {
                for (Path fd : fds) {
                    Object key;
                    try {
                        key = key(fd);
                    } catch (NoSuchFileException e) {
                        continue;  // closed since it was listed: the JVM's own, not one of these files'
                    }
                    String name = names.get(key);
                    if (name != null) found.put(Integer.valueOf(fd.getFileName().toString()), name);
                }
            }
            List<String> lines = new ArrayList<>();
            found.forEach((fd, name) -> lines.add(fd + " -> " + name));
            return lines;
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** The lines of {@link #on} for a failure message: the first few and how many in all. */
    public static String brief(List<String> lines) {
        int shown = Math.min(lines.size(), 8);
        return lines.size() + " " + lines.subList(0, shown) + (shown < lines.size() ? " and more" : "");
    }

    /** Device and inode of what the path (a /proc/self/fd entry included) leads to. */
    private static Object key(Path path) throws IOException {
        Object key = Files.readAttributes(path, BasicFileAttributes.class).fileKey();
        if (key == null) throw new IOException("no file key for " + path);
        return key;
    }
}
