package com.quandrel.plinth.third.msa;

import com.vesk.standin.CallRecorder;

/**
 * The stand-in of the Android host's advertising-identifier helper. A device whose identifier
 * service has not answered (or does not exist) gives empty identifiers.
 */
public final class MiitHelper {
    private static final String NAME = "com.quandrel.plinth.third.msa.MiitHelper";

    private MiitHelper() {}

    public static String getOAID() {
        return CallRecorder.reply(NAME, "getOAID", "");
    }

    public static String getVAID() {
        return CallRecorder.reply(NAME, "getVAID", "");
    }

    public static String getAAID() {
        return CallRecorder.reply(NAME, "getAAID", "");
    }
}
