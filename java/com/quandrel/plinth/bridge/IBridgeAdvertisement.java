package com.quandrel.plinth.bridge;

/** What the advert service reports, on threads of its own. */
public interface IBridgeAdvertisement {
    void onInitResult(boolean isSuc);

    void onLoadResult(boolean isSuc, String errorMsg);

    void onShowResult(boolean isSuc, String errorMsg);
}
