package com.corvane.contact.util.internal;

import java.io.FileDescriptor;

/**
 * The native calls a registration makes, supplied by
 * {@code com.corvane.contact.util.ContactData}, which alone may reach the two
 * native classes and this package both. Each may throw what the native call
 * throws ({@code UnsatisfiedLinkError} from a library that lacks its JNI
 * functions, say): the registration takes care of it.
 */
public interface Natives {
    /**
     * A call into the library that changes nothing, so that one lacking its
     * JNI functions is found before anything registered changes.
     *
     * @param library DIALMARK or GLYPHTONE
     */
    void probe(TableKind.Library library);

    /**
     * {@code Dialmark.initFileHandlerNative}.
     *
     * @param kind the table's Dialmark kind
     * @param fd the descriptor
     * @param offset the region's offset in the file
     * @param length the region's length
     * @param key a haoduan table's key
     * @return the library's result, 0 when registered
     */
    int registerDialmark(int kind, FileDescriptor fd, long offset, long length, int key);

    /**
     * {@code Glyphtone.InitLib}.
     *
     * @param fd the descriptor
     * @param offset the region's offset in the file
     * @param length the region's length
     * @return the library's result, 0 when registered
     */
    int registerGlyphtone(FileDescriptor fd, int offset, int length);

    /**
     * {@code Dialmark.ReleaseNative} or {@code Glyphtone.Release}.
     *
     * @param library DIALMARK or GLYPHTONE
     */
    void release(TableKind.Library library);
}
