package com.quandrel.plinth.utils;

import com.vesk.standin.CallRecorder;

/** The stand-in of the Android host's crash-report client: it only records what it is told. */
public final class BuglyAgent {
    private static final String NAME = "com.quandrel.plinth.utils.BuglyAgent";

    private BuglyAgent() {}

    public static void initCrashReport(String appId, boolean debug) {
        CallRecorder.reply(NAME, "initCrashReport", null, appId, debug);
    }

    public static void setUserId(String userId) {
        CallRecorder.reply(NAME, "setUserId", null, userId);
    }

    public static void setAppChannel(String channel) {
        CallRecorder.reply(NAME, "setAppChannel", null, channel);
    }

    public static void setAppVersion(String version) {
        CallRecorder.reply(NAME, "setAppVersion", null, version);
    }

    public static void log(int level, String tag, String msg) {
        CallRecorder.reply(NAME, "log", null, level, tag, msg);
    }
}
