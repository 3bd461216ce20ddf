package com.quandrel.plinth.bridge;

/** What the WeChat login and shares report, on threads of their own. */
public interface IBridgeWechat {
    void onAuthCallback(int errCode, String code);

    void onShareCallback(int errCode);

    void onAuthGotQrcode(int errCode, String path);

    void onQrcodeScanned();
}
