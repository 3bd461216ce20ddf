package com.quandrel.plinth.third.aihelp;

import android.app.Activity;

import com.vesk.standin.CallRecorder;

/**
 * The stand-in of the customer-service SDK: every call is recorded, and initialisation finishes
 * only when a test says so ({@link #finishInit}), on a thread of its own, as the SDK reports it.
 */
public final class AiHelpSdk {
    private static final String NAME = "com.quandrel.plinth.third.aihelp.AiHelpSdk";

    private static volatile AiHelpInitListener initListener;

    private AiHelpSdk() {}

    public static void init(Activity activity, String appKey, String domain, String appId,
                            String language) {
        CallRecorder.reply(NAME, "init", null, activity, appKey, domain, appId, language);
    }

    public static void setOnInitializedListener(AiHelpInitListener listener) {
        CallRecorder.reply(NAME, "setOnInitializedListener", null, listener != null);
        initListener = listener;
    }

    public static void updateUserInfo(String userId, String userName, String userTags,
                                      String customData) {
        CallRecorder.reply(NAME, "updateUserInfo", null, userId, userName, userTags, customData);
    }

    public static void showAllFAQSections(Activity activity,
                                          boolean alwaysShowHumanSupportButtonInBotPage,
                                          int conversationIntent, int showConversationMoment) {
        CallRecorder.reply(NAME, "showAllFAQSections", null, activity,
                           alwaysShowHumanSupportButtonInBotPage, conversationIntent,
                           showConversationMoment);
    }

    /**
     * Reports that initialisation finished to the listener last set, from a thread of its own,
     * and returns once the listener has been called: false when none was set.
     */
    public static boolean finishInit() throws InterruptedException {
        AiHelpInitListener listener = initListener;
        if (listener == null) {
            return false;
        }
        Thread thread = new Thread(listener::onInitialized, "aihelp-init");
        thread.start();
        thread.join();
        return true;
    }

    /** Forgets the listener, as a fresh process's SDK has none. */
    public static void reset() {
        initListener = null;
    }
}
