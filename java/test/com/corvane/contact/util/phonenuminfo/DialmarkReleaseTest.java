package com.corvane.contact.util.phonenuminfo;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.corvane.contact.testsupport.OpenDescriptors;
import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.Test;

class DialmarkReleaseTest extends DialmarkFixture {
    @Test
    void releaseLogsAndEmptiesTheRegistry() {
        tables.registerAll();
        log.take();
        Dialmark.ReleaseNative();
        assertLog(RELEASE_START, RELEASE_END);
        Dialmark.ReleaseNative();
        assertLog(RELEASE_START, RELEASE_END);

        assertEquals("", Dialmark.seachPhoneNumNative("010"));
        assertArrayEquals(new String[] {"", ""}, mobile("1380013", Tables.KEY));
        assertLog(notFoundLine(Tables.KEY));
    }

    @Test
    void everyKindRegistersAgainAfterRelease() {
        tables.registerAll();
        Dialmark.ReleaseNative();
        // The other table first, so that it heads the new list.
        assertEquals(0, tables.register(Dialmark.KIND_HAODUAN, tables.otherHaoduan, Tables.KEY));
        assertEquals(0, tables.register(Dialmark.KIND_HAODUAN, tables.haoduan, Tables.KEY));
        assertEquals(0, tables.register(Dialmark.KIND_AREA, tables.area, 0));
        assertEquals(0, tables.register(Dialmark.KIND_CARDTYPE, tables.cardtype, 0));
        assertEquals(0, tables.register(Dialmark.KIND_CITY, tables.city, 0));
        assertEquals("北京", Dialmark.seachPhoneNumNative("010"));
        assertArrayEquals(new String[] {"如意通", "广州"}, mobile("1380013", Tables.KEY));
    }

    @Test
    void cyclesLeaveNoDescriptorOpen() throws IOException {
        Path writeOnlyFile = dir.resolve("write-only.dat");
        try (FileOutputStream writeOnly = new FileOutputStream(writeOnlyFile.toFile())) {
            List<String> own = OpenDescriptors.on(tables.file, writeOnlyFile);
            assertEquals(1, own.size(), "the test's own write-only descriptor alone: " + own);
            // What is looked for are the duplicates themselves: one per registered table.
            tables.registerAll();
            List<String> registered = OpenDescriptors.on(tables.file);
            assertEquals(7, registered.size(), registered::toString);
            Dialmark.ReleaseNative();
            for (int i = 0; i < 1000; i++) {
                tables.registerAll();
                // Refusals must close their duplicates too.
                tables.register(7, tables.area, 0);
                tables.register(Dialmark.KIND_AREA, tables.otherArea, 0);
                tables.register(Dialmark.KIND_CITY, tables.city.offset() + (1L << 32), tables.city.length(), 0);
                Dialmark.initFileHandlerNative(Dialmark.KIND_HAODUAN, writeOnly.getFD(), 0, 5, 1);
                Dialmark.seachPhoneNumNative("010");
                mobile("1380013", Tables.KEY);
                Dialmark.ReleaseNative();
            }
            List<String> after = OpenDescriptors.on(tables.file, writeOnlyFile);
            assertTrue(own.equals(after), () -> "descriptors after 1000 cycles: " + OpenDescriptors.brief(after)
                    + ", before them " + own);
        }
        assertEquals("", Dialmark.seachPhoneNumNative("010"));
        log.take();
    }
}
