package com.vesk.standin.test;

/** A listener as the Android side's SDK classes take them: void methods, called on any thread. */
public interface ProbeListener {
    void onEvent(boolean flag, int code, String text);

    void onDone();
}
