package com.corvane.contact.util.phonenuminfo;

import java.io.FileDescriptor;

/**
 * Where a Chinese telephone number belongs, from tables that the app hands
 * over as regions of open files (an uncompressed asset, typically).
 *
 * <p>Calling order: register the area (kind 0), card-type (kind 1) and city
 * (kind 2) tables and any number of haoduan tables (kind 3, each under a key
 * of the app's choosing) with {@link #initFileHandlerNative}; look numbers up
 * any number of times; call {@link #ReleaseNative} when done, after which
 * tables can be registered again. Lookups before their tables are registered
 * are no error: they answer empty strings.
 *
 * <p>The library keeps one process-wide state, so every method is
 * synchronized on this class.
 */
public final class Dialmark {
    static {
        System.loadLibrary("Dialmark");
    }

    /** Table kind of {@link #initFileHandlerNative}: area codes and their places. */
    public static final int KIND_AREA = 0;
    /** Table kind of {@link #initFileHandlerNative}: the card types of the haoduan records. */
    public static final int KIND_CARDTYPE = 1;
    /** Table kind of {@link #initFileHandlerNative}: the cities of the haoduan records. */
    public static final int KIND_CITY = 2;
    /** Table kind of {@link #initFileHandlerNative}: mobile segments, one table per key. */
    public static final int KIND_HAODUAN = 3;

    /** Result of {@link #initFileHandlerNative}: registered. */
    public static final int RESULT_OK = 0;
    /** Result of {@link #initFileHandlerNative}: refused. */
    public static final int RESULT_REFUSED = 100;
    /** Result of {@link #initFileHandlerNative}: no descriptor in the FileDescriptor. */
    public static final int RESULT_NO_DESCRIPTOR = 101;

    private Dialmark() {}

    /**
     * Registers one table: the region [offset, offset + length) of the open
     * file {@code fd}. The library duplicates the descriptor, so the caller may
     * close its own as soon as this returns. Every read is made at an explicit
     * offset and neither uses nor moves the file position that the duplicate
     * shares with {@code fd}: the same descriptor may be registered with
     * {@code Glyphtone} too, and the app may go on reading it, from any thread.
     *
     * @param kind 0 area, 1 card type, 2 city, 3 haoduan
     * @param fd the open file holding the table
     * @param offset where the table starts in the file
     * @param length the table's length in bytes
     * @param key the key a haoduan table is found by; ignored for other kinds
     * @return 0 registered; 100 refused (a kind outside 0..3, the kind's one
     *     table already registered, no stream on the descriptor, or an offset or
     *     length outside the int range); 101 no descriptor in {@code fd}
     */
    public static synchronized native int initFileHandlerNative(
            int kind, FileDescriptor fd, long offset, long length, int key);

    /**
     * The location of a fixed-line area code.
     *
     * @param number an area code such as "010" (leading zeros do not count)
     * @return its location, or the empty string when it is not found, the
     *     area table is not registered or {@code number} is null
     */
    public static synchronized native String seachPhoneNumNative(String number);

    /**
     * The card type and the city of a mobile number, found by its 4th to 7th
     * digits in the haoduan table registered under {@code key}.
     *
     * @param number the 11-digit mobile number
     * @param key the key its haoduan table was registered under
     * @return two elements, [card type, city]; each is the empty string when
     *     it could not be found. Only when memory runs out while the strings
     *     are made is there no array: the VM's OutOfMemoryError is thrown, or,
     *     when it was the library that could not get memory to repair a
     *     stored text, null is returned
     */
    public static synchronized native String[] seachMobileNumNative(String number, int key);

    /** Closes every registered table and frees all memory; may be repeated. */
    public static synchronized native void ReleaseNative();
}
