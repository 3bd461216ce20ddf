package com.vesk.engine;

import android.app.Activity;

/** The engine's player: native code reads the running activity from its static field. */
public final class VeskPlayer {
    public static Activity currentActivity = new Activity();

    private VeskPlayer() {}
}
