package com.corvane.contact.util.internal;

import java.util.HashMap;
import java.util.Map;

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
 * come while a writer waits go after it, so that neither side starves; and a
 * thread that holds already always gets in again. A thread that holds may
 * not write (it would wait for itself): the registration refuses it first.
 */
final class KitLock {
    private final Object monitor = new Object();
    private int readers;
    private int appHolds;
    private int writersWaiting;
    private boolean writing;
    /** Open holds by the thread that took them, app holds and calls alike. */
    private final Map<Thread, int[]> byThread = new HashMap<>();

    /** Waits for its turn as a reader; {@code app}: a hold the app closes when it likes. */
    void enter(Thread owner, boolean app) {
        boolean interrupted = false;
        synchronized (monitor) {
            int[] mine = byThread.get(owner);
            while (writing || (writersWaiting > 0 && appHolds == 0 && mine == null)) {
                try {
                    monitor.wait();
                } catch (InterruptedException e) {
                    interrupted = true;  // a kit call is not interruptible: the status is kept for the caller
                }
            }
            readers++;
            if (app) appHolds++;
            if (mine == null) byThread.put(owner, new int[] {1});
            else mine[0]++;
        }
        if (interrupted) Thread.currentThread().interrupt();
    }

    /** Ends a hold taken by {@code owner}, on whatever thread. */
    void exit(Thread owner, boolean app) {
        synchronized (monitor) {
            readers--;
            if (app) appHolds--;
            int[] mine = byThread.get(owner);
            if (mine != null && --mine[0] == 0) byThread.remove(owner);
            if (readers == 0 && writersWaiting > 0) monitor.notifyAll();
        }
    }

    /** Whether the thread has a hold open (one it took; closing one on another thread ends it). */
    boolean holds(Thread thread) {
        synchronized (monitor) {
            return byThread.containsKey(thread);
        }
    }

    /** Waits until no reader is left, then keeps every new one out until {@link #unlockWrite}. */
    void lockWrite() {
        boolean interrupted = false;
        synchronized (monitor) {
            writersWaiting++;
            try {
                while (readers > 0 || writing) {
                    try {
                        monitor.wait();
                    } catch (InterruptedException e) {
                        interrupted = true;
                    }
                }
            } finally {
                writersWaiting--;
            }
            writing = true;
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
