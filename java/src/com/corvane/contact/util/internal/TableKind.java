package com.corvane.contact.util.internal;

import java.io.IOException;

/**
 * The kinds of table a bundle's manifest names, in the order every message
 * lists them, and who takes each at {@code register}: {@code Dialmark} under
 * its kind code, {@code Glyphtone}, or the kit itself through the kind's
 * {@link Parser}. Adding a kind is one constant here (and, for a kind read
 * in Java, its parser); the manifest reader and the registration go by this
 * list alone.
 */
public enum TableKind {
    /** Area codes and their places: {@code Dialmark} kind 0. */
    AREA("area", false, 0),
    /** Card types of the haoduan records: {@code Dialmark} kind 1. */
    CARDTYPE("cardtype", false, 1),
    /** Cities of the haoduan records: {@code Dialmark} kind 2. */
    CITY("city", false, 2),
    /** Keyed: a mobile number's first three digits choose the table ({@code Dialmark} kind 3). */
    HAODUAN("haoduan", true, 3),
    /** The pinyin dictionary: {@code Glyphtone}. */
    PINYIN("pinyin", false, Library.GLYPHTONE),
    /** The regions of international numbers: {@link Regions}. */
    REGION("region", false, Regions.MAX_BYTES, Regions::parse),
    /** Words with their readings (厦门 xià mén): {@link WordTable}. */
    WORDS("words", false, WordTable.MAX_BYTES, WordTable::parse),
    /** Surnames with their readings (曾 zēng): {@link Surnames}. */
    SURNAMES("surnames", false, Surnames.MAX_BYTES, Surnames::parse),
    /** The data's version text: {@link DataVersion}. */
    VERSION("version", false, DataVersion.MAX_BYTES, DataVersion::parse),
    /** Service numbers with their names (95588 中国工商银行): {@link Services}. */
    SERVICES("services", false, Services.MAX_BYTES, Services::parse),
    /** International formats, trunk prefixes, Chinese area codes' local lengths: {@link NumberFormats}. */
    FORMATS("formats", false, NumberFormats.MAX_BYTES, NumberFormats::parse),
    /** Readings of the characters above U+FFFF (𬭬 huì): {@link Readings}. */
    READINGS("readings", false, Readings.MAX_BYTES, Readings::parse),
    /** Traditional forms with their simplified ones (單 单): {@link Simplified}. */
    SIMPLIFIED("simplified", false, Simplified.MAX_BYTES, Simplified::parse);

    /** Who takes a table of the kind at {@code register}. */
    public enum Library {
        /** {@code Dialmark.initFileHandlerNative} with {@link #dialmarkKind()}. */
        DIALMARK("Dialmark"),
        /** {@code Glyphtone.InitLib}. */
        GLYPHTONE("Glyphtone"),
        /** The kit: the region's bytes are read at register and handed to {@link #parser()}. */
        JAVA(null);

        private final String nativeName;

        Library(String nativeName) {
            this.nativeName = nativeName;
        }

        /**
         * The native library's name.
         *
         * @return the name as {@code System.loadLibrary} takes it; null for the kit
         */
        public String nativeName() {
            return nativeName;
        }
    }

    /**
     * Turns a region read at {@code register} into the immutable object kit
     * calls answer from, or {@link #NEWER_LAYOUT}. Called before anything
     * registered changes; an {@code IOException} refuses the whole
     * registration, and the data registered before keeps answering.
     */
    public interface Parser {
        /**
         * Parses a region.
         *
         * @param region the table's bytes
         * @return the parsed table, or {@link #NEWER_LAYOUT}
         * @throws IOException naming the first breach of the layout
         */
        Object parse(byte[] region) throws IOException;
    }

    /**
     * What a parser returns for a table of a newer layout version than it
     * reads: the registration goes on as without that table.
     */
    public static final Object NEWER_LAYOUT = new Object();

    private final String manifestName;
    private final boolean keyed;
    private final Library library;
    private final int dialmarkKind;
    private final int maxBytes;
    private final Parser parser;

    TableKind(String manifestName, boolean keyed, int dialmarkKind) {
        this(manifestName, keyed, Library.DIALMARK, dialmarkKind, 0, null);
    }

    TableKind(String manifestName, boolean keyed, Library library) {
        this(manifestName, keyed, library, -1, 0, null);
    }

    /** A kind read in Java: a region longer than {@code maxBytes} is refused before it is read. */
    TableKind(String manifestName, boolean keyed, int maxBytes, Parser parser) {
        this(manifestName, keyed, Library.JAVA, -1, maxBytes, parser);
    }

    TableKind(String manifestName, boolean keyed, Library library, int dialmarkKind, int maxBytes, Parser parser) {
        this.manifestName = manifestName;
        this.keyed = keyed;
        this.library = library;
        this.dialmarkKind = dialmarkKind;
        this.maxBytes = maxBytes;
        this.parser = parser;
    }

    /**
     * The kind as the manifest writes it.
     *
     * @return "area", "haoduan", ...
     */
    public String manifestName() {
        return manifestName;
    }

    /**
     * Whether the kind's tables go by the manifest's key (several per bundle).
     *
     * @return true for a keyed kind; for the others the key is 0
     */
    public boolean keyed() {
        return keyed;
    }

    /**
     * Who takes the kind's tables.
     *
     * @return the library, or {@link Library#JAVA} for the kit
     */
    public Library library() {
        return library;
    }

    /**
     * The kind code of {@code Dialmark.initFileHandlerNative}.
     *
     * @return the code, -1 for a kind that is not Dialmark's
     */
    public int dialmarkKind() {
        return dialmarkKind;
    }

    /**
     * The largest region of a kind read in Java.
     *
     * @return the bytes, 0 for the natives' kinds
     */
    public int maxBytes() {
        return maxBytes;
    }

    /**
     * The parser of a kind read in Java.
     *
     * @return the parser, null for the natives' kinds
     */
    public Parser parser() {
        return parser;
    }

    /**
     * The kind the manifest calls {@code name}.
     *
     * @param name a manifest's kind field
     * @return the kind, or null for a name no kind has
     */
    public static TableKind forManifestName(String name) {
        for (TableKind k : values()) {
            if (k.manifestName.equals(name)) return k;
        }
        return null;
    }

    /** Every manifest name, for messages: "area, cardtype, ... or version". */
    static String manifestNames() {
        StringBuilder b = new StringBuilder();
        TableKind[] all = values();
        for (int i = 0; i < all.length; i++) {
            if (i > 0) b.append(i == all.length - 1 ? " or " : ", ");
            b.append(all[i].manifestName);
        }
        return b.toString();
    }
}
