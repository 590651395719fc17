package com.corvane.contact.util;

import com.corvane.contact.util.internal.Natives;
import com.corvane.contact.util.internal.TableKind;
import com.corvane.contact.util.phonenuminfo.Dialmark;
import com.corvane.contact.util.pinyinlib.Glyphtone;
import java.io.FileDescriptor;

/** The registration's native calls: the one place that reaches both native classes and the kit's inside. */
final class NativeCalls implements Natives {
    static final NativeCalls INSTANCE = new NativeCalls();

    private NativeCalls() {}

    @Override
    public void probe(TableKind.Library library) {
        // Lookups that change nothing: an empty area code, a code point that is no Hangul syllable.
        if (library == TableKind.Library.DIALMARK) {
            Dialmark.seachPhoneNumNative("");
        } else {
            Glyphtone.GetHanyul(0);
        }
    }

    @Override
    public int registerDialmark(int kind, FileDescriptor fd, long offset, long length, int key) {
        return Dialmark.initFileHandlerNative(kind, fd, offset, length, key);
    }

    @Override
    public int registerGlyphtone(FileDescriptor fd, int offset, int length) {
        return Glyphtone.InitLib(fd, offset, length);
    }

    @Override
    public void release(TableKind.Library library) {
        if (library == TableKind.Library.DIALMARK) {
            Dialmark.ReleaseNative();
        } else {
            Glyphtone.Release();
        }
    }
}
