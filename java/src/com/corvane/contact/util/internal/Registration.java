package com.corvane.contact.util.internal;

import com.corvane.contact.util.internal.Manifest.Table;
import java.util.List;
import java.util.Map;

/**
 * One successful registration: its tables, its file and the tables the kit
 * read in Java, all from one read of the bundle that matched its identity
 * line. Immutable but for its file, which is closed when it is replaced.
 */
public final class Registration {
    final long generation;
    final List<Table> tables;
    final long start;
    final long size;
    final long crc;
    final BundleFile file;
    private final Map<TableKind, Object> parsed;

    Registration(long generation, List<Table> tables, long start, long size, long crc, BundleFile file,
            Map<TableKind, Object> parsed) {
        this.generation = generation;
        this.tables = tables;
        this.start = start;
        this.size = size;
        this.crc = crc;
        this.file = file;
        this.parsed = parsed;
    }

    /**
     * The registration's number, never the same twice in a process.
     *
     * @return the generation, above 0
     */
    public long generation() {
        return generation;
    }

    /**
     * The region table.
     *
     * @return the table, or null when the bundle has none (or one of a newer layout)
     */
    public Regions regions() {
        return (Regions) parsed.get(TableKind.REGION);
    }

    /**
     * The word table.
     *
     * @return the table, or null when the bundle has none (or one of a newer layout)
     */
    public WordTable words() {
        return (WordTable) parsed.get(TableKind.WORDS);
    }

    /**
     * The surname table.
     *
     * @return the table, or null when the bundle has none (an older tool's) or one of a newer layout
     */
    public Surnames surnames() {
        return (Surnames) parsed.get(TableKind.SURNAMES);
    }

    /**
     * The format table.
     *
     * @return the table, or null when the bundle has none (an older tool's) or one of a newer layout
     */
    public NumberFormats formats() {
        return (NumberFormats) parsed.get(TableKind.FORMATS);
    }

    /**
     * The readings of the characters above U+FFFF.
     *
     * @return the table, or null when the bundle has none (an older tool's) or one of a newer layout
     */
    public Readings readings() {
        return (Readings) parsed.get(TableKind.READINGS);
    }

    /**
     * The simplified forms of traditional characters.
     *
     * @return the table, or null when the bundle has none (an older tool's) or one of a newer layout
     */
    public Simplified simplified() {
        return (Simplified) parsed.get(TableKind.SIMPLIFIED);
    }

    /**
     * The data's version text.
     *
     * @return the text, "" when the bundle has none (an older tool's) or one of a newer layout
     */
    public String version() {
        Object v = parsed.get(TableKind.VERSION);
        return v == null ? "" : (String) v;
    }

    /**
     * The service-number table.
     *
     * @return the table, or null when the bundle has none (an older tool's) or one of a newer layout
     */
    public Services services() {
        return (Services) parsed.get(TableKind.SERVICES);
    }
}
