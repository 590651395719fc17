package com.corvane.contact.util.phonenuminfo;

import static org.junit.jupiter.api.Assertions.assertAll;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;

import com.corvane.contact.testsupport.NativeLog;
import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.io.TempDir;

/** Shared set-up: the tables on disk, the native log, and an empty registry around every test. */
abstract class DialmarkFixture {
    static final String REGISTERED = "I/initFileHandlerNative: 1946";
    static final String RELEASE_START = "I/seachMobileNumNative: ReleaseNative Start";
    static final String RELEASE_END = "I/seachMobileNumNative: ReleaseNative End";

    @TempDir static Path dir;
    static Tables tables;
    static NativeLog log;

    @BeforeAll
    static void writeTables() {
        tables = Tables.writeTo(dir);
        log = new NativeLog();
    }

    @AfterAll
    static void closeLog() throws IOException {
        Dialmark.ReleaseNative();
        log.close();
    }

    @BeforeEach
    @AfterEach
    void emptyRegistry() {
        Dialmark.ReleaseNative();
        log.take();
    }

    static String notFoundLine(int key) {
        return "I/seachMobileNumNative: not found  haoduan init file with " + key;
    }

    static void assertLog(String... lines) {
        assertEquals(List.of(lines), log.take(), "native log lines");
    }

    /** The mobile lookup, checking the shape every answer must have. */
    static String[] mobile(String number, int key) {
        String[] result = Dialmark.seachMobileNumNative(number, key);
        assertNotNull(result);
        assertAll(() -> assertEquals(2, result.length),
                () -> assertNotNull(result[0], "card type"),
                () -> assertNotNull(result[1], "city"));
        return result;
    }
}
