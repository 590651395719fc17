package com.corvane.contact.testsupport;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.zip.CRC32;

/** Manifests as the data tool writes them, for fixtures that change a manifest or its bundle. */
public final class Manifests {
    private Manifests() {}

    /** The manifest without its identity line (either form). */
    public static String withoutIdentity(String manifest) {
        StringBuilder b = new StringBuilder();
        for (String line : manifest.split("\n", -1)) {
            if (line.startsWith("# identity ") || line.startsWith("# bundle ")) continue;
            b.append(line).append('\n');
        }
        return b.substring(0, b.length() - 1);
    }

    /**
     * The manifest with the identity line the tool would write for it and
     * {@code bundle} (after its first line, any identity line it had removed).
     */
    public static String withIdentity(String manifest, byte[] bundle) {
        String rest = withoutIdentity(manifest);
        CRC32 tables = new CRC32();
        List<String> lines = new ArrayList<>();
        for (String line : rest.split("\n", -1)) lines.add(line);
        for (String line : lines) {
            if (line.isEmpty() || line.startsWith("#")) continue;
            byte[] b = (line + "\n").getBytes(StandardCharsets.UTF_8);
            tables.update(b, 0, b.length);
        }
        CRC32 all = new CRC32();
        all.update(bundle, 0, bundle.length);
        String identity = String.format(Locale.ROOT, "# identity size=%d crc32=%08x tables=%08x", bundle.length,
                all.getValue(), tables.getValue());
        lines.add(lines.isEmpty() || !lines.get(0).startsWith("#") ? 0 : 1, identity);
        return String.join("\n", lines);
    }
}
