package com.corvane.contact.kit;

import com.corvane.contact.util.ContactData;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;

/** Tests of lookups: the default bundle registered for the whole class, released after it. */
abstract class RegisteredData {
    @BeforeAll
    static void register() {
        DefaultData.register();
    }

    @AfterAll
    static void release() {
        ContactData.release();
    }
}
