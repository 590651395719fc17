package com.corvane.contact.util.phonenuminfo;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

class DialmarkRegistrationTest extends DialmarkFixture {
    private static final long TWO_POW_31 = 1L << 31;
    private static final long TWO_POW_32 = 1L << 32;

    @Test
    void everyKindRegistersOnceAndLogs1946() {
        assertEquals(0, tables.register(Dialmark.KIND_AREA, tables.area, 0));
        assertLog(REGISTERED);
        assertEquals(0, tables.register(Dialmark.KIND_CARDTYPE, tables.cardtype, 0));
        assertLog(REGISTERED);
        assertEquals(0, tables.register(Dialmark.KIND_CITY, tables.city, 0));
        assertLog(REGISTERED);
        // Any number of haoduan tables, the same key again included.
        for (int key : new int[] {Tables.KEY, 0, -5, Tables.KEY}) {
            assertEquals(0, tables.register(Dialmark.KIND_HAODUAN, tables.haoduan, key));
            assertLog(REGISTERED);
        }

        // The one-table kinds refuse a second table and keep the first.
        assertEquals(100, tables.register(Dialmark.KIND_AREA, tables.otherArea, 0));
        assertEquals(100, tables.register(Dialmark.KIND_CARDTYPE, tables.otherArea, 0));
        assertEquals(100, tables.register(Dialmark.KIND_CITY, tables.otherArea, 0));
        assertLog(REGISTERED, REGISTERED, REGISTERED);
        assertEquals("北京", Dialmark.seachPhoneNumNative("010"));
        assertArrayEquals(new String[] {"神州行", "拉萨"}, mobile("1380013", -5));
        assertLog();
    }

    @ParameterizedTest
    @ValueSource(ints = {-1, 4, 7, Integer.MIN_VALUE})
    void unknownKindIsRefusedAfterLogging(int kind) {
        assertEquals(100, tables.register(kind, tables.area, Tables.KEY));
        assertLog(REGISTERED);
        assertEquals("", Dialmark.seachPhoneNumNative("010"));
        assertArrayEquals(new String[] {"", ""}, mobile("1380013", Tables.KEY));
        assertLog(notFoundLine(Tables.KEY));
    }

    @Test
    void closedDescriptorIsRefusedAfterLogging() throws IOException {
        FileInputStream in = new FileInputStream(tables.file.toFile());
        FileDescriptor closed = in.getFD();
        in.close();
        for (FileDescriptor fd : new FileDescriptor[] {closed, new FileDescriptor()}) {
            for (int kind = Dialmark.KIND_AREA; kind <= Dialmark.KIND_HAODUAN; kind++) {
                assertEquals(100, Dialmark.initFileHandlerNative(kind, fd, tables.area.offset(),
                        tables.area.length(), Tables.KEY), "kind " + kind);
                assertLog(REGISTERED);
            }
        }
        // Nothing was taken: the slot is still free.
        assertEquals(0, tables.register(Dialmark.KIND_AREA, tables.area, 0));
        assertEquals("北京", Dialmark.seachPhoneNumNative("010"));
    }

    @Test
    void writeOnlyDescriptorIsRefused() throws IOException {
        try (FileOutputStream out = new FileOutputStream(dir.resolve("write-only.dat").toFile())) {
            for (int kind = Dialmark.KIND_AREA; kind <= Dialmark.KIND_HAODUAN; kind++) {
                assertEquals(100, Dialmark.initFileHandlerNative(kind, out.getFD(), 0, 10, Tables.KEY));
                assertLog(REGISTERED);
            }
        }
        assertEquals(0, tables.register(Dialmark.KIND_AREA, tables.area, 0));
    }

    @Test
    void nullDescriptorAnswers101AndLogsNothing() {
        for (int kind : new int[] {Dialmark.KIND_AREA, Dialmark.KIND_HAODUAN, 7}) {
            assertEquals(101, Dialmark.initFileHandlerNative(kind, null, 0, 10, Tables.KEY));
        }
        assertLog();
        assertEquals(0, tables.register(Dialmark.KIND_AREA, tables.area, 0));
    }

    static Stream<Arguments> outsideIntRange() {
        long off = tables.area.offset();
        long len = tables.area.length();
        return Stream.of(
                // Cut to 32 bits, these would read the right region and hide the fault.
                Arguments.of(off + TWO_POW_32, len),
                Arguments.of(off, len + TWO_POW_32),
                Arguments.of(off - TWO_POW_32, len),
                Arguments.of(TWO_POW_31, len),
                Arguments.of(off, TWO_POW_31),
                Arguments.of(-TWO_POW_31 - 1, len),
                Arguments.of(off, -TWO_POW_31 - 1),
                Arguments.of(Long.MIN_VALUE, len),
                Arguments.of(off, Long.MAX_VALUE));
    }

    @ParameterizedTest
    @MethodSource("outsideIntRange")
    void offsetOrLengthOutsideIntIsRefused(long offset, long length) {
        assertEquals(100, tables.register(Dialmark.KIND_AREA, offset, length, 0));
        assertEquals(100, tables.register(Dialmark.KIND_HAODUAN, offset, length, Tables.KEY));
        assertLog(REGISTERED, REGISTERED);
        assertEquals("", Dialmark.seachPhoneNumNative("010"));
        assertArrayEquals(new String[] {"", ""}, mobile("1380013", Tables.KEY));
        assertLog(notFoundLine(Tables.KEY));
        // Nothing registered: the slot takes the proper region.
        assertEquals(0, tables.register(Dialmark.KIND_AREA, tables.area, 0));
        assertEquals("北京", Dialmark.seachPhoneNumNative("010"));
    }

    static Stream<Arguments> negativeInsideIntRange() {
        long off = tables.area.offset();
        long len = tables.area.length();
        return Stream.of(
                Arguments.of(-1L, len),
                Arguments.of((long) Integer.MIN_VALUE, len),
                Arguments.of(off, -1L),
                Arguments.of(off, (long) Integer.MIN_VALUE));
    }

    /** Negative values that fit are registered as they are; their lookups find nothing. */
    @ParameterizedTest
    @MethodSource("negativeInsideIntRange")
    void negativeOffsetOrLengthIsRegisteredButFindsNothing(long offset, long length) {
        assertEquals(0, tables.register(Dialmark.KIND_AREA, offset, length, 0));
        assertEquals(0, tables.register(Dialmark.KIND_HAODUAN, offset, length, Tables.KEY));
        assertEquals(0, tables.register(Dialmark.KIND_CITY, tables.city, 0));
        assertLog(REGISTERED, REGISTERED, REGISTERED);
        assertEquals("", Dialmark.seachPhoneNumNative("010"));
        assertArrayEquals(new String[] {"", ""}, mobile("1380013", Tables.KEY));
        assertLog();
        assertEquals(100, tables.register(Dialmark.KIND_AREA, tables.area, 0));
    }
}
