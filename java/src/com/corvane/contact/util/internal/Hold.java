package com.corvane.contact.util.internal;

import java.util.concurrent.atomic.AtomicIntegerFieldUpdater;

/**
 * One hold of the registered data: a kit call's for the call, or an app's
 * ({@code ContactData.hold()}). Its own handle: closing it twice ends it
 * once, and it may be closed on another thread than the one that took it.
 */
public final class Hold implements AutoCloseable {
    private final KitLock lock;
    private final Thread owner;
    private final boolean app;
    private final Registration data;
    private volatile int closed;
    private static final AtomicIntegerFieldUpdater<Hold> CLOSED = AtomicIntegerFieldUpdater.newUpdater(Hold.class, "closed");

    Hold(KitLock lock, Thread owner, boolean app, Registration data) {
        this.lock = lock;
        this.owner = owner;
        this.app = app;
        this.data = data;
    }

    /**
     * The registration held.
     *
     * @return what this hold answers from
     */
    public Registration data() {
        return data;
    }

    /** Lets the data go: a waiting register or release goes on once every hold ended. A second close does nothing. */
    @Override
    public void close() {
        if (!CLOSED.compareAndSet(this, 0, 1)) return;
        if (app) {
            lock.exitApp(owner);
        } else {
            lock.exitCall();
        }
    }
}
