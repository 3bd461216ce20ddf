package com.vesk.standin.test;

import com.vesk.standin.CallRecorder;

/**
 * What the Java bridge's tests and benches call: one overload of echo (static) and mirror
 * (instance) per value type, so the signature built from the native argument types must pick the
 * right one, a static field of each type, instance members, a failure, a null answer and a
 * listener called from a thread of its own.
 */
public final class BridgeProbe {
    public static boolean flagField = true;
    public static int intField = -42;
    public static long longField = 1L << 50;
    public static float floatField = 0.25f;
    public static double doubleField = 1e-300;
    public static String textField = "字段";

    private final String name;
    private int value;

    public BridgeProbe(String name, int value) {
        this.name = name;
        this.value = value;
    }

    public static boolean echo(boolean v) {
        return v;
    }

    public static int echo(int v) {
        return v;
    }

    public static long echo(long v) {
        return v;
    }

    public static float echo(float v) {
        return v;
    }

    public static double echo(double v) {
        return v;
    }

    public static String echo(String v) {
        return v;
    }

    public static int add(int a, int b) {
        return a + b;
    }

    /** Every argument in order, so a mixed call shows each landed in its place. */
    public static String describe(boolean z, int i, long j, float f, double d, String s) {
        return z + " " + i + " " + j + " " + f + " " + d + " " + s;
    }

    public static void note(String text) {
        CallRecorder.record("BridgeProbe", "note", text);
    }

    public static String nullString() {
        return null;
    }

    public static void fail(String message) {
        throw new IllegalStateException(message);
    }

    public static String threadName() {
        return Thread.currentThread().getName();
    }

    public static boolean isThreadAlive(String threadName) {
        for (Thread thread : Thread.getAllStackTraces().keySet()) {
            if (thread.getName().equals(threadName)) {
                return true;
            }
        }
        return false;
    }

    /**
     * Calls the listener from a new thread, as the Android side answers, and returns when that
     * thread has finished: onEvent first, then onDone.
     */
    public static void callFromThread(ProbeListener listener, boolean flag, int code, String text)
            throws InterruptedException {
        Thread thread = new Thread(() -> {
            listener.onEvent(flag, code, text);
            listener.onDone();
        }, "probe-callback");
        thread.start();
        thread.join();
    }

    // The instance side of echo, one overload per value type.
    public boolean mirror(boolean v) {
        return v;
    }

    public int mirror(int v) {
        return v;
    }

    public long mirror(long v) {
        return v;
    }

    public float mirror(float v) {
        return v;
    }

    public double mirror(double v) {
        return v;
    }

    public String mirror(String v) {
        return v;
    }

    public String name() {
        return name;
    }

    public int value() {
        return value;
    }

    public void setValue(int value) {
        CallRecorder.record("BridgeProbe", "setValue", value);
        this.value = value;
    }

    public boolean isNamed(String other) {
        return name.equals(other);
    }

    public long total(BridgeProbe other) {
        return (long) value + other.value;
    }

    public double scaled(float by) {
        return value * (double) by;
    }

    public BridgeProbe renamed(String newName) {
        return new BridgeProbe(newName, value);
    }
}
