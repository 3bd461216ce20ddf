package com.vesk.standin;

/**
 * How the stand-in Android host answers a request: on a daemon thread of its own, after a short
 * delay, as a device's SDK would. Tests may {@link #hold} the answers to see what reaches the
 * host before any answer does, and {@link #release} them again.
 */
public final class Later {
    private static final long DELAY_MILLIS = 5;
    private static final Object gate = new Object();
    private static boolean held;

    private Later() {}

    /** Runs {@code answer} on a thread named {@code name}, after the delay and while not held. */
    public static void answer(String name, Runnable answer) {
        Thread thread = new Thread(() -> {
            try {
                Thread.sleep(DELAY_MILLIS);
                synchronized (gate) {
                    while (held) {
                        gate.wait();
                    }
                }
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return;
            }
            answer.run();
        }, name);
        thread.setDaemon(true);
        thread.start();
    }

    /** Answers wait from now on, until {@link #release}. */
    public static void hold() {
        synchronized (gate) {
            held = true;
        }
    }

    /** The answers that wait go on, and later ones no longer wait. */
    public static void release() {
        synchronized (gate) {
            held = false;
            gate.notifyAll();
        }
    }
}
