package com.quandrel.plinth.bridge;

import android.app.Activity;
import com.vesk.standin.CallRecorder;
import com.vesk.standin.Later;

/**
 * The desktop stand-in of the advert service. Every request is recorded (and fails when a test
 * asked CallRecorder for a failure); initialising, loading and showing are answered on a thread
 * of their own after a short delay with what a test set, else with a success. isReady answers
 * at once what a test told CallRecorder ("BridgeAdvertisementImp.isReady"), else true.
 */
public final class BridgeAdvertisementImp {
    private static final String CLASS = "BridgeAdvertisementImp";

    private static volatile boolean initResult = true;
    private static volatile boolean loadResult = true;
    private static volatile String loadMessage = "";
    private static volatile boolean showResult = true;
    private static volatile String showMessage = "";

    private final IBridgeAdvertisement listener;

    public BridgeAdvertisementImp(Activity activity, IBridgeAdvertisement listener) {
        CallRecorder.record(CLASS, "<init>", activity != null, listener != null);
        this.listener = listener;
    }

    /** How the next initialisations, loads and shows are answered. */
    public static void answerAds(boolean init, boolean load, String loadMsg, boolean show,
                                 String showMsg) {
        initResult = init;
        loadResult = load;
        loadMessage = loadMsg;
        showResult = show;
        showMessage = showMsg;
    }

    public void initAd(String appId, String appKey) {
        CallRecorder.reply(CLASS, "initAd", null, appId, appKey);
        boolean result = initResult;
        Later.answer("ad-init", () -> listener.onInitResult(result));
    }

    public void loadAd(String placement) {
        CallRecorder.reply(CLASS, "loadAd", null, placement);
        boolean result = loadResult;
        String text = loadMessage;
        Later.answer("ad-load", () -> listener.onLoadResult(result, text));
    }

    public boolean isReady(String placement) {
        return CallRecorder.replyBoolean(CLASS, "isReady", true, placement);
    }

    public void showAd(String placement) {
        CallRecorder.reply(CLASS, "showAd", null, placement);
        boolean result = showResult;
        String text = showMessage;
        Later.answer("ad-show", () -> listener.onShowResult(result, text));
    }

    /** Reports an initialisation result at once, on the caller's thread. */
    public void reportInit(boolean isSuc) {
        listener.onInitResult(isSuc);
    }
}
