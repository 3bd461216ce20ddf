package com.vesk.standin;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * What the stand-in Android side was asked to do, in order: one entry per call, the class, the
 * method and the arguments, for tests to read back. Calls come from any thread.
 *
 * <p>Tests also say what a call answers: {@link #answer} gives the text a method answers (numbers
 * and booleans as their text), {@link #answerNull} a Java null, {@link #fail} makes it throw. A
 * method that was told nothing answers what a device would. {@link #clear} forgets them all.
 */
public final class CallRecorder {
    private static final List<String> entries = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();
    private static final Map<String, String> failures = new HashMap<>();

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

    /** From now on "class.method" answers {@code value} (null: a Java null). */
    public static void answer(String call, String value) {
        synchronized (entries) {
            answers.put(call, value);
        }
    }

    /** From now on "class.method" answers a Java null. */
    public static void answerNull(String call) {
        answer(call, null);
    }

    /** From now on "class.method" throws an IllegalStateException with {@code message}. */
    public static void fail(String call, String message) {
        synchronized (entries) {
            failures.put(call, message);
        }
    }

    /**
     * Records the call and answers what the test asked for, else {@code standard}; throws when
     * the test asked for a failure.
     */
    public static String reply(String className, String method, String standard,
                               Object... arguments) {
        record(className, method, arguments);
        return answerFor(className + "." + method, standard);
    }

    /** What "class.method" answers, as {@link #reply} does, without recording a call. */
    public static String answerFor(String call, String standard) {
        synchronized (entries) {
            if (failures.containsKey(call)) {
                throw new IllegalStateException(failures.get(call));
            }
            return answers.containsKey(call) ? answers.get(call) : standard;
        }
    }

    public static boolean replyBoolean(String className, String method, boolean standard,
                                       Object... arguments) {
        return Boolean.parseBoolean(
            reply(className, method, Boolean.toString(standard), arguments));
    }

    public static int replyInt(String className, String method, int standard,
                               Object... arguments) {
        return Integer.parseInt(reply(className, method, Integer.toString(standard), arguments));
    }

    public static long replyLong(String className, String method, long standard,
                                 Object... arguments) {
        return Long.parseLong(reply(className, method, Long.toString(standard), arguments));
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

    /** Forgets the calls and every answer and failure the tests asked for. */
    public static void clear() {
        synchronized (entries) {
            entries.clear();
            answers.clear();
            failures.clear();
        }
    }
}
