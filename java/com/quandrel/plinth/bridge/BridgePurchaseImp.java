package com.quandrel.plinth.bridge;

import android.app.Activity;
import com.vesk.standin.CallRecorder;
import com.vesk.standin.Later;

/**
 * The desktop stand-in of the in-app payment. Every request is recorded (and fails when a test
 * asked CallRecorder for a failure); initialisation, purchases and certification requests are
 * answered on a thread of their own after a short delay, with what a test set (null texts
 * included), else with a success naming the request.
 */
public final class BridgePurchaseImp {
    private static final String CLASS = "BridgePurchaseImp";

    private static volatile String initPlatform = "standin";
    private static volatile int initResult = 0;
    private static volatile boolean purchaseSet;
    private static volatile int payType;
    private static volatile int status;
    private static volatile String productId;
    private static volatile String orderId;
    private static volatile String message;
    private static volatile String data;
    private static volatile String certInfo;

    private final IBridgePurchase listener;

    public BridgePurchaseImp(Activity activity, IBridgePurchase listener) {
        CallRecorder.record(CLASS, "<init>", activity != null, listener != null);
        this.listener = listener;
    }

    /** How the next initialisations are answered. */
    public static void answerInit(String platform, int result) {
        initPlatform = platform;
        initResult = result;
    }

    /** How the next purchases are answered; any text may be null. */
    public static void answerPurchase(int payType, int status, String productId, String orderId,
                                      String message, String data) {
        BridgePurchaseImp.payType = payType;
        BridgePurchaseImp.status = status;
        BridgePurchaseImp.productId = productId;
        BridgePurchaseImp.orderId = orderId;
        BridgePurchaseImp.message = message;
        BridgePurchaseImp.data = data;
        purchaseSet = true;
    }

    /** How the next certification requests are answered; null restores the default answer. */
    public static void answerCertification(String certInfo) {
        BridgePurchaseImp.certInfo = certInfo;
    }

    /** Forgets every answer a test set. */
    public static void reset() {
        answerInit("standin", 0);
        purchaseSet = false;
        certInfo = null;
    }

    public void initIAPs(String initParameters) {
        CallRecorder.reply(CLASS, "initIAPs", null, initParameters);
        String platform = initPlatform;
        int result = initResult;
        Later.answer("purchase-init", () -> listener.initComplete(platform, result));
    }

    public void purchase(String purchaseData) {
        CallRecorder.reply(CLASS, "purchase", null, purchaseData);
        if (purchaseSet) {
            int type = payType;
            int state = status;
            String product = productId;
            String order = orderId;
            String text = message;
            String extra = data;
            Later.answer("purchase-answer",
                () -> listener.purchaseComplete(type, state, product, order, text, extra));
        } else {
            Later.answer("purchase-answer", () -> listener.purchaseComplete(
                0, 0, purchaseData, "standin-order", "purchased " + purchaseData, purchaseData));
        }
    }

    public void finish(String finishParaters) {
        CallRecorder.reply(CLASS, "finish", null, finishParaters);
    }

    public void restore() {
        CallRecorder.reply(CLASS, "restore", null);
    }

    public void getCertificationInfo(String param) {
        answerCertificationRequest("getCertificationInfo", param);
    }

    public void checkCertification(String param) {
        answerCertificationRequest("checkCertification", param);
    }

    public void submitPlayerEvent(String param) {
        CallRecorder.reply(CLASS, "submitPlayerEvent", null, param);
    }

    /** Reports a product list at once, on the caller's thread. */
    public void reportProducts(String productsData) {
        listener.updateProducts(productsData);
    }

    private void answerCertificationRequest(String method, String param) {
        CallRecorder.reply(CLASS, method, null, param);
        String answer = certInfo == null ? "certified " + param : certInfo;
        Later.answer("purchase-certification", () -> listener.certificationCallback(answer));
    }
}
