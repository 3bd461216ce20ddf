package com.quandrel.plinth.bridge;

import android.app.Activity;
import com.vesk.standin.CallRecorder;
import com.vesk.standin.Later;

/**
 * The desktop stand-in of the one-tap phone login, made for one Shanyan app. Every login is
 * recorded (and fails when a test asked CallRecorder for a failure) and answered on a thread of
 * its own after a short delay, with what a test set, else a success with a made-up token.
 */
public final class BridgeShanyanImp {
    private static final String CLASS = "BridgeShanyanImp";

    private static volatile boolean answerResult = true;
    private static volatile String answerData = "{\"token\":\"standin\"}";

    private final IBridgeShanyan listener;

    public BridgeShanyanImp(Activity activity, String appId, IBridgeShanyan listener) {
        CallRecorder.record(CLASS, "<init>", activity != null, appId, listener != null);
        this.listener = listener;
    }

    /** How the next logins are answered. */
    public static void answerAuth(boolean result, String data) {
        answerResult = result;
        answerData = data;
    }

    public void auth() {
        CallRecorder.reply(CLASS, "auth", null);
        boolean result = answerResult;
        String data = answerData;
        Later.answer("shanyan-auth", () -> listener.onAuthCallback(result, data));
    }
}
