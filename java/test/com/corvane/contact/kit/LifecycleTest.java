package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import com.corvane.contact.util.pinyinlib.PinyinNames;
import com.corvane.contact.util.pinyinlib.PinyinNames.Style;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicLong;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;

/**
 * The kit's state around its calls: nothing answers without data, a swap
 * under running calls, and release under running calls. Two bundles whose
 * every text differs (contact.other: 镇 for 市, 华夏 for 中国, readings in
 * upper case) tell which registration gave an answer.
 */
class LifecycleTest {
    static final String NUMBER = "13800138000";
    /**
     * Four characters, no surname first and no word among them: four native
     * calls, each telling its bundle.
     */
    static final String NAME = "猫灯书冰";

    @AfterEach
    void nothingRegistered() {
        ContactData.release();
    }

    static Path other() {
        return Path.of(System.getProperty("contact.other"));
    }

    /** Registers a bundle and its manifest beside it. */
    static void register(Path bundle) {
        String name = bundle.getFileName().toString();
        Path manifest = bundle.resolveSibling(name.substring(0, name.lastIndexOf('.')) + ".manifest");
        try {
            ContactData.register(bundle.toFile(), manifest.toFile());
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** The answers of two kit calls: each call is one registration's, the two need not be the same one's. */
    static String[] answer() {
        return new String[] {NumberLocator.locate(NUMBER).toString(), PinyinNames.toPinyin(NAME, Style.TONE_MARK, " ")};
    }

    @Test
    void nothingAnswersBeforeRegisterNorAfterRelease() {
        Map<String, Runnable> calls = new TreeMap<>();
        calls.put("locate", () -> NumberLocator.locate(NUMBER));
        calls.put("locate(null)", () -> NumberLocator.locate(null));
        calls.put("sameNumber", () -> NumberLocator.sameNumber(NUMBER, "+86 " + NUMBER));
        calls.put("matchKey", () -> NumberLocator.matchKey(NUMBER));
        calls.put("formatAsYouType", () -> NumberLocator.formatAsYouType("138"));
        calls.put("toPinyin", () -> PinyinNames.toPinyin(NAME, Style.PLAIN, " "));
        calls.put("indexLetter", () -> PinyinNames.indexLetter("Alice"));
        calls.put("sortKey", () -> PinyinNames.sortKey(NAME));
        calls.put("searchKey", () -> PinyinNames.searchKey(NAME));
        calls.put("hold", () -> ContactData.hold().close());
        calls.put("dataVersion", ContactData::dataVersion);
        Runnable noAnswers = () -> {
            assertFalse(ContactData.isRegistered());
            assertEquals(0, ContactData.generation());
            calls.forEach((name, call) -> {
                IllegalStateException e = assertThrows(IllegalStateException.class, call::run, name);
                assertTrue(e.getMessage().contains("ContactData.register"), name + ": " + e.getMessage());
            });
        };
        noAnswers.run();
        register(DefaultData.bundle());
        assertTrue(ContactData.isRegistered());
        long first = ContactData.generation();
        assertNotEquals(0, first);
        calls.values().forEach(Runnable::run);
        assertEquals("Z", PinyinNames.indexLetter("曾小明"));
        register(DefaultData.bundle());
        assertNotEquals(first, ContactData.generation(), "every registration its own generation");
        try (ContactData.Data data = ContactData.hold()) {
            assertEquals(ContactData.generation(), data.generation());
        }
        ContactData.release();
        noAnswers.run();
        ContactData.release();  // twice is harmless
        noAnswers.run();
    }

    /** An app holding the data gets one registration across its calls; register waits, and refuses its own thread. */
    @Test
    void aHeldRegistrationAnswersUntilItIsLetGo() throws Exception {
        register(DefaultData.bundle());
        String[] a = answer();
        Thread swapper = new Thread(() -> register(other()));
        try (ContactData.Data held = ContactData.hold()) {
            IllegalStateException own = assertThrows(IllegalStateException.class, () -> register(other()));
            assertTrue(own.getMessage().contains("holds the data"), own.getMessage());
            swapper.start();
            swapper.join(300);
            assertTrue(swapper.isAlive(), "register waits while the data is held");
            assertArrayEquals(a, answer());
            assertEquals(held.generation(), ContactData.generation());
        }
        swapper.join();
        assertNotEquals(a[0], answer()[0]);
    }

    /**
     * Readers call the kit without pause while registrations of the two
     * bundles alternate: every answer is one bundle's whole answer, never an
     * empty place nor a name read half from each; then, while release and
     * register alternate, an answer or the exception.
     */
    @Test
    void callsDuringSwapsAndReleasesAnswerWhollyFromOneRegistration() throws Exception {
        register(DefaultData.bundle());
        String[] a = answer();
        register(other());
        String[] b = answer();
        assertEquals("MOBILE 13800138000 operator=中国移动 place=北京市|māo dēng shū bīng", a[0] + "|" + a[1]);
        assertEquals("MOBILE 13800138000 operator=华夏移动 place=北京镇|MāO DēNG SHū BīNG", b[0] + "|" + b[1]);

        AtomicBoolean stop = new AtomicBoolean();
        AtomicBoolean releasing = new AtomicBoolean();
        Map<String, Integer> wrong = new ConcurrentHashMap<>();
        AtomicLong answers = new AtomicLong();
        AtomicLong refusals = new AtomicLong();
        List<Thread> readers = new ArrayList<>();
        for (int i = 0; i < 6; i++) {
            Thread t = new Thread(() -> {
                while (!stop.get()) {
                    boolean mayRefuse = releasing.get();
                    try {
                        String[] got = answer();
                        for (int k = 0; k < got.length; k++) {
                            if (!got[k].equals(a[k]) && !got[k].equals(b[k])) wrong.merge(got[k], 1, Integer::sum);
                        }
                        answers.incrementAndGet();
                    } catch (IllegalStateException e) {
                        if (!mayRefuse && !releasing.get()) wrong.merge("during a swap: " + e.getMessage(), 1, Integer::sum);
                        refusals.incrementAndGet();
                    }
                }
            });
            t.start();
            readers.add(t);
        }
        try {
            for (int i = 0; i < 20; i++) register(i % 2 == 0 ? DefaultData.bundle() : other());
            releasing.set(true);
            for (int i = 0; i < 20; i++) {
                ContactData.release();
                Thread.sleep(1);
                register(i % 2 == 0 ? DefaultData.bundle() : other());
            }
        } finally {
            stop.set(true);
            for (Thread t : readers) t.join();
        }
        assertEquals(Map.of(), wrong, answers.get() + " answers, " + refusals.get() + " refusals");
        assertTrue(answers.get() > 0);
    }
}
