package com.quandrel.plinth.bridge;

import android.app.Activity;
import com.vesk.standin.CallRecorder;
import com.vesk.standin.Later;

/**
 * The desktop stand-in of WeChat, made for one WeChat app. Every request is recorded (and fails
 * when a test asked CallRecorder for a failure); an authorisation is answered on a thread of its
 * own after a short delay with what a test set, else with code 0 and a code naming the scope; a
 * QR-code login answers with an image path and then reports the code scanned. Whether WeChat is
 * installed answers what a test told CallRecorder ("BridgeWechatImp.isWechatInstalled"), else
 * true.
 */
public final class BridgeWechatImp {
    private static final String CLASS = "BridgeWechatImp";

    private static volatile boolean authSet;
    private static volatile int authErrCode;
    private static volatile String authCode;

    private final IBridgeWechat listener;

    public BridgeWechatImp(Activity activity, String appId, IBridgeWechat listener) {
        CallRecorder.record(CLASS, "<init>", activity != null, appId, listener != null);
        this.listener = listener;
    }

    /** How the next authorisations are answered. */
    public static void answerAuth(int errCode, String code) {
        authErrCode = errCode;
        authCode = code;
        authSet = true;
    }

    /** Forgets the answer a test set. */
    public static void reset() {
        authSet = false;
    }

    public void auth(String scope, String state) {
        CallRecorder.reply(CLASS, "auth", null, scope, state);
        int errCode = authSet ? authErrCode : 0;
        String code = authSet ? authCode : "code for " + scope;
        Later.answer("wechat-auth", () -> listener.onAuthCallback(errCode, code));
    }

    public boolean isWechatInstalled() {
        return CallRecorder.replyBoolean(CLASS, "isWechatInstalled", true);
    }

    public void qrcodeAuth(String appId, String timeStamp, String signature) {
        CallRecorder.reply(CLASS, "qrcodeAuth", null, appId, timeStamp, signature);
        Later.answer("wechat-qrcode", () -> {
            listener.onAuthGotQrcode(0, "qrcode-" + timeStamp + ".png");
            listener.onQrcodeScanned();
        });
    }

    /** Reports a share's result at once, on the caller's thread. */
    public void reportShare(int errCode) {
        listener.onShareCallback(errCode);
    }

    /** Reports a scanned QR code at once, on the caller's thread. */
    public void reportQrcodeScanned() {
        listener.onQrcodeScanned();
    }
}
