package com.corvane.contact.util.internal;

import java.util.HashMap;
import java.util.Map;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * Who may use the registered data, and when a registration may swap it.
 * Readers are kit calls (held for one call) and an app's holds (held as long
 * as the app likes, on any thread, closed on any thread); the writer is the
 * swap of register or release, which waits until no reader is left.
 *
 * <p>The rule that keeps every interleaving from hanging: while an app's
 * hold is open, every reader gets in at once, a waiting writer
 * notwithstanding (the app's own work, on a parallel stream say, needs its
 * calls to answer before it can close its hold); while none is, readers that
 * come while a writer waits go after it, so that neither side starves. A
 * thread that holds may not write (it would wait for itself): the
 * registration refuses it first, which is why app holds are kept by thread.
 *
 * <p>A kit call with no writer about takes no monitor: it counts itself in
 * and checks again that no writer came meanwhile (the writer announces
 * itself before it reads the count, so one of the two sees the other).
 */
final class KitLock {
    private final Object monitor = new Object();
    /** Readers in: kit calls and app holds. */
    private final AtomicInteger readers = new AtomicInteger();
    /** Writers waiting for the readers to leave; announced before the count is read. */
    private volatile int writersWaiting;
    /** A swap in progress: set before writersWaiting drops, so that a reader seeing no writer waiting sees it. */
    private volatile boolean writing;
    /** App holds open; under the monitor. */
    private int appHolds;
    /** Open app holds by the thread that took them; under the monitor. */
    private final Map<Thread, int[]> appOwners = new HashMap<>();

    /** Waits for its turn as a kit call. */
    void enterCall() {
        if (writersWaiting == 0 && !writing) {
            readers.incrementAndGet();
            if (writersWaiting == 0 && !writing) return;
            exitCall();  // a writer came: wait behind it like any call
        }
        enterSlowly(null);
    }

    /** Ends a kit call's hold. */
    void exitCall() {
        if (readers.decrementAndGet() == 0 && writersWaiting > 0) {
            synchronized (monitor) {
                monitor.notifyAll();
            }
        }
    }

    /** Waits for its turn as an app's hold, taken by {@code owner}. */
    void enterApp(Thread owner) {
        enterSlowly(owner);
    }

    /** Ends an app's hold taken by {@code owner}, on whatever thread. */
    void exitApp(Thread owner) {
        synchronized (monitor) {
            appHolds--;
            int[] held = appOwners.get(owner);
            if (held != null && --held[0] == 0) appOwners.remove(owner);
        }
        exitCall();
    }

    private void enterSlowly(Thread owner) {
        boolean interrupted = false;
        synchronized (monitor) {
            boolean mine = appOwners.containsKey(Thread.currentThread());
            while (writing || (writersWaiting > 0 && appHolds == 0 && !mine)) {
                try {
                    monitor.wait();
                } catch (InterruptedException e) {
                    interrupted = true;  // a kit call is not interruptible: the status is kept for the caller
                }
            }
            readers.incrementAndGet();
            if (owner != null) {
                appHolds++;
                int[] held = appOwners.get(owner);
                if (held == null) appOwners.put(owner, new int[] {1});
                else held[0]++;
            }
        }
        if (interrupted) Thread.currentThread().interrupt();
    }

    /** Whether the thread has an app hold open (one it took; closing one on another thread ends it). */
    boolean holds(Thread thread) {
        synchronized (monitor) {
            return appOwners.containsKey(thread);
        }
    }

    /** Waits until no reader is left, then keeps every new one out until {@link #unlockWrite}. */
    void lockWrite() {
        boolean interrupted = false;
        synchronized (monitor) {
            writersWaiting++;
            while (readers.get() > 0 || writing) {
                try {
                    monitor.wait();
                } catch (InterruptedException e) {
                    interrupted = true;
                }
            }
            writing = true;
            writersWaiting--;
        }
        if (interrupted) Thread.currentThread().interrupt();
    }

    void unlockWrite() {
        synchronized (monitor) {
            writing = false;
            monitor.notifyAll();
        }
    }
}
