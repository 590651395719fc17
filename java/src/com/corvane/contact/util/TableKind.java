package com.corvane.contact.util;

import com.corvane.contact.util.phonenuminfo.Dialmark;
import com.corvane.contact.util.phonenuminfo.Regions;
import com.corvane.contact.util.pinyinlib.WordTable;
import java.io.IOException;

/**
 * The kinds of table a bundle's manifest names, and how {@link ContactData}
 * registers each: with {@code Dialmark} under its kind code, with
 * {@code Glyphtone}, or read by the kit itself, in Java, through the kind's
 * {@link Parser}. Adding a kind is one constant here (and, for a kind read
 * in Java, its parser class); the manifest reader and {@code register} go by
 * this list alone.
 */
public enum TableKind {
    AREA("area", false, Dialmark.KIND_AREA),
    CARDTYPE("cardtype", false, Dialmark.KIND_CARDTYPE),
    CITY("city", false, Dialmark.KIND_CITY),
    /** Keyed: a mobile number's first three digits choose the table. */
    HAODUAN("haoduan", true, Dialmark.KIND_HAODUAN),
    PINYIN("pinyin", false, Library.GLYPHTONE),
    /** The regions of international numbers, read by {@code NumberLocator}. */
    REGION("region", false, Regions.MAX_BYTES, Regions::parse),
    /** Words with their readings (厦门 xià mén), read by the kit: {@link WordTable}. */
    WORDS("words", false, WordTable.MAX_BYTES, WordTable::parse);

    /** Who takes a table of the kind at {@code register}. */
    public enum Library {
        /** {@code Dialmark.initFileHandlerNative} with {@link #dialmarkKind()}. */
        DIALMARK,
        /** {@code Glyphtone.InitLib}. */
        GLYPHTONE,
        /** The kit: the region's bytes are read at register and handed to {@link #parser()}. */
        JAVA
    }

    /**
     * Turns a region read at {@code register} into the immutable object kit
     * calls answer from. Called before anything registered changes; an
     * {@code IOException} refuses the whole registration, and the data
     * registered before keeps answering.
     */
    public interface Parser {
        Object parse(byte[] region) throws IOException;
    }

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

    /** The kind as the manifest writes it: "area", "haoduan", ... */
    public String manifestName() {
        return manifestName;
    }

    /** Whether the kind's tables go by the manifest's key (several per bundle); else the key is 0. */
    public boolean keyed() {
        return keyed;
    }

    public Library library() {
        return library;
    }

    /** The kind code of {@code Dialmark.initFileHandlerNative}; -1 for a kind that is not Dialmark's. */
    public int dialmarkKind() {
        return dialmarkKind;
    }

    /** The largest region of a kind read in Java; 0 for the natives' kinds. */
    public int maxBytes() {
        return maxBytes;
    }

    /** The parser of a kind read in Java; null for the natives' kinds. */
    public Parser parser() {
        return parser;
    }

    /** The kind the manifest calls {@code name}, or null for a name no kind has. */
    public static TableKind forManifestName(String name) {
        for (TableKind k : values()) {
            if (k.manifestName.equals(name)) return k;
        }
        return null;
    }

    /** Every manifest name, for messages: "area, cardtype, city, haoduan or pinyin". */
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
