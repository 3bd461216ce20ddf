package com.vesk.standin;

import java.util.ArrayList;
import java.util.List;

/**
 * What the stand-in Android side was asked to do, in order: one entry per call, the class, the
 * method and the arguments, for tests to read back. Calls come from any thread.
 */
public final class CallRecorder {
    private static final List<String> entries = new ArrayList<>();

    private CallRecorder() {}

    public static void record(String className, String method, Object... arguments) {
        StringBuilder entry = new StringBuilder(className).append('.').append(method).append('(');
        for (int i = 0; i < arguments.length; ++i) {
            if (i > 0) {
                entry.append(", ");
            }
            entry.append(arguments[i]);
        }
        entry.append(')');
        synchronized (entries) {
            entries.add(entry.toString());
        }
    }

    public static int count() {
        synchronized (entries) {
            return entries.size();
        }
    }

    /** Entry {@code index} as "class.method(argument, ...)", or null past the end. */
    public static String entry(int index) {
        synchronized (entries) {
            return index >= 0 && index < entries.size() ? entries.get(index) : null;
        }
    }

    /** The entries, one a line. */
    public static String entries() {
        synchronized (entries) {
            return String.join("\n", entries);
        }
    }

    public static void clear() {
        synchronized (entries) {
            entries.clear();
        }
    }
}
