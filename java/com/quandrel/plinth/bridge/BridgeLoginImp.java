package com.quandrel.plinth.bridge;

import android.app.Activity;
import com.vesk.standin.CallRecorder;

/**
 * The desktop stand-in of the account login. Every request is recorded; a login is answered
 * on a thread of its own after a short delay, with the answer a test set beforehand (when none
 * was set, a successful login of the stand-in's own player, so the demo game gets in). Tests
 * also make it report from many threads at once.
 */
public final class BridgeLoginImp {
    private static final String CLASS = "BridgeLoginImp";
    private static final long ANSWER_DELAY_MILLIS = 5;

    private static volatile boolean answerSuccess;
    private static volatile int answerSocialType;
    private static volatile String answerUniqueId;
    private static volatile String answerMessage;

    private final IBridgeLogin listener;

    public BridgeLoginImp(Activity activity, IBridgeLogin listener) {
        CallRecorder.record(CLASS, "<init>", activity != null, listener != null);
        this.listener = listener;
    }

    /** How the next logins are answered; a null message restores the default answer. */
    public static void answerLogin(boolean isSuc, int socialType, String uniqueId, String message) {
        answerSuccess = isSuc;
        answerSocialType = socialType;
        answerUniqueId = uniqueId;
        answerMessage = message;
    }

    public void login(String param) {
        CallRecorder.record(CLASS, "login", param);
        boolean answered = answerMessage != null;
        boolean isSuc = !answered || answerSuccess;
        int socialType = answered ? answerSocialType : 0;
        String uniqueId = answered ? answerUniqueId : "standin-player";
        String message = answered ? answerMessage : "logged in with " + param;
        Thread answer = new Thread(() -> {
            try {
                Thread.sleep(ANSWER_DELAY_MILLIS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return;
            }
            listener.loginComplete(isSuc, socialType, uniqueId, message);
        }, "login-answer");
        answer.setDaemon(true);
        answer.start();
    }

    public void logout() {
        CallRecorder.record(CLASS, "logout");
    }

    /**
     * Starts `threads` threads that each report `count` results and returns at once. Result i of
     * thread t is, by i modulo 4: a login with UniqueId "t:i", user info "t:i", friends "t:i",
     * or an expired session.
     */
    public void reportFromThreads(int threads, int count) {
        for (int t = 0; t < threads; ++t) {
            final int thread = t;
            Thread reporter = new Thread(() -> {
                for (int i = 0; i < count; ++i) {
                    String id = thread + ":" + i;
                    switch (i % 4) {
                        case 0:
                            listener.loginComplete(true, thread, id, "ok");
                            break;
                        case 1:
                            listener.getUserInfo(id);
                            break;
                        case 2:
                            listener.getFriends(id);
                            break;
                        default:
                            listener.sessionExpired();
                            break;
                    }
                }
            }, "login-reporter-" + t);
            reporter.setDaemon(true);
            reporter.start();
        }
    }
}
