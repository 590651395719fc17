package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTimeoutPreemptively;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.internal.Hold;
import com.corvane.contact.util.internal.Registry;
import com.corvane.contact.util.pinyinlib.PinyinNames;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicLong;
import java.util.stream.Collectors;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;

/**
 * Holds of the registered data against register and release on other
 * threads: no interleaving hangs, each hold is its own, and every answer is
 * one registration's. The timeouts only guard against a hang; nothing here
 * measures time.
 */
class HoldTest {
    static final Duration HANG = Duration.ofSeconds(120);

    @AfterEach
    void nothingRegistered() {
        ContactData.release();
    }

    /** Starts a register of the other bundle and returns once it waits for the holds to end. */
    static Thread waitingRegister() throws InterruptedException {
        Thread t = new Thread(() -> LifecycleTest.register(LifecycleTest.other()), "register");
        t.start();
        while (t.getState() != Thread.State.WAITING && t.isAlive()) Thread.sleep(5);
        assertTrue(t.isAlive(), "register waits for the hold");
        return t;
    }

    /**
     * The app holds the data and sorts its contact list on a parallel stream
     * while another thread registers: the stream's workers answer from the
     * held data, the register swaps once the hold ends.
     */
    @Test
    void aParallelStreamInsideAHoldWhileRegisterWaits() throws Exception {
        List<String> names = Files.readAllLines(Path.of(getClass().getClassLoader().getResource("contact-names.txt").toURI()),
                StandardCharsets.UTF_8).stream().filter(n -> !n.isEmpty() && !n.startsWith("#")).collect(Collectors.toList());
        DefaultData.register();
        List<String> alone = names.stream().map(PinyinNames::sortKey).collect(Collectors.toList());
        String[] before = LifecycleTest.answer();
        assertTimeoutPreemptively(HANG, () -> {
            Thread register;
            try (ContactData.Data held = ContactData.hold()) {
                register = waitingRegister();
                List<String> keys = names.parallelStream().map(PinyinNames::sortKey).collect(Collectors.toList());
                assertEquals(alone, keys);
                assertEquals(held.generation(), ContactData.generation(), "not swapped while held");
            }
            register.join();
        });
        assertFalse(Arrays.equals(before, LifecycleTest.answer()), "the other bundle's answers once the hold ended");
    }

    /**
     * Without an app's hold, calls that come while a register waits go after
     * it: a kit call in progress (taken here as the kit's calls take it)
     * keeps register waiting; a call that arrives then waits too, and answers
     * from the new data once the first call ended and the swap is done.
     */
    @Test
    void callsThatComeWhileRegisterWaitsGoAfterIt() throws Exception {
        DefaultData.register();
        String[] before = LifecycleTest.answer();
        assertTimeoutPreemptively(HANG, () -> {
            String[][] late = new String[1][];
            Thread caller;
            Thread register;
            try (Hold call = Registry.hold(false)) {
                assertEquals(ContactData.generation(), call.data().generation());
                register = waitingRegister();
                caller = new Thread(() -> late[0] = LifecycleTest.answer(), "late call");
                caller.start();
                while (caller.getState() != Thread.State.WAITING && caller.isAlive()) Thread.sleep(5);
                assertTrue(caller.isAlive(), "the late call waits behind the register");
            }
            register.join();
            caller.join();
            assertFalse(Arrays.equals(before, late[0]), "the late call answers from the new data");
        });
    }

    /**
     * Each hold is its own handle: a second close does nothing (the other
     * hold still keeps register waiting), a close on another thread ends the
     * hold, and the thread that took it may then register.
     */
    @Test
    void aHoldClosesOnceFromAnyThread() throws Exception {
        DefaultData.register();
        assertTimeoutPreemptively(HANG, () -> {
            ContactData.Data first = ContactData.hold();
            ContactData.Data second = ContactData.hold();
            first.close();
            first.close();
            Thread register = waitingRegister();
            assertThrows(IllegalStateException.class, ContactData::release, "this thread still holds the second");
            Thread closer = new Thread(second::close);
            closer.start();
            closer.join();
            register.join();
            second.close();
            DefaultData.register();  // nothing of this thread's is held any more
        });
    }

    /**
     * Threads at random: kit calls, holds with calls inside (closed on this
     * thread or another, some twice), register of either bundle, release,
     * and register attempted inside a hold (refused). Nothing hangs; each
     * call answers wholly from one registration, and calls inside one hold
     * from the same one.
     */
    @Test
    void randomInterleavingsNeverHangAndAnswerFromOneRegistration() throws Exception {
        LifecycleTest.register(DefaultData.bundle());
        String[] a = LifecycleTest.answer();
        LifecycleTest.register(LifecycleTest.other());
        String[] b = LifecycleTest.answer();
        Map<String, Integer> wrong = new ConcurrentHashMap<>();
        AtomicLong answered = new AtomicLong();
        ExecutorService closers = Executors.newFixedThreadPool(2);
        ExecutorService workers = Executors.newFixedThreadPool(6);
        try {
            assertTimeoutPreemptively(HANG, () -> {
                List<Future<?>> runs = new ArrayList<>();
                for (int w = 0; w < 6; w++) {
                    long seed = 1234 + w;
                    runs.add(workers.submit(() -> {
                        Random random = new Random(seed);
                        for (int i = 0; i < 150; i++) {
                            int op = random.nextInt(20);
                            try {
                                if (op < 10) {
                                    check(LifecycleTest.answer(), a, b, false, wrong);
                                    answered.incrementAndGet();
                                } else if (op < 16) {
                                    ContactData.Data held = ContactData.hold();
                                    try {
                                        String[] first = LifecycleTest.answer();
                                        check(first, a, b, false, wrong);
                                        check(LifecycleTest.answer(), first, first, true, wrong);
                                        if (op == 15) {
                                            try {
                                                LifecycleTest.register(DefaultData.bundle());
                                                wrong.merge("register inside a hold was not refused", 1, Integer::sum);
                                            } catch (IllegalStateException expected) {
                                                // refused, as it must be
                                            }
                                        }
                                        answered.incrementAndGet();
                                    } finally {
                                        if (op % 2 == 0) {
                                            closers.submit(held::close).get();
                                        } else {
                                            held.close();
                                        }
                                        if (op % 3 == 0) held.close();
                                    }
                                } else if (op < 19) {
                                    LifecycleTest.register(op == 17 ? DefaultData.bundle() : LifecycleTest.other());
                                } else {
                                    ContactData.release();
                                }
                            } catch (IllegalStateException e) {
                                // nothing registered just then: what a call concurrent with release may say
                                if (!e.getMessage().contains("ContactData.register")) wrong.merge(e.toString(), 1, Integer::sum);
                            }
                        }
                        return null;
                    }));
                }
                for (Future<?> run : runs) run.get();
            });
        } finally {
            workers.shutdownNow();
            closers.shutdownNow();
        }
        assertEquals(Map.of(), wrong, answered.get() + " answers");
        assertTrue(answered.get() > 0);
    }

    /** Each of the answers is the same call's answer from a or from b (both the same registration when {@code one}). */
    static void check(String[] got, String[] a, String[] b, boolean one, Map<String, Integer> wrong) {
        for (int k = 0; k < got.length; k++) {
            boolean fromA = got[k].equals(a[k]);
            boolean fromB = got[k].equals(b[k]);
            if (!fromA && !fromB) wrong.merge((one ? "inside a hold: " : "") + got[k], 1, Integer::sum);
        }
    }
}
