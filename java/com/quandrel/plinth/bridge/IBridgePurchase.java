package com.quandrel.plinth.bridge;

/** What the in-app payment reports, on threads of its own. */
public interface IBridgePurchase {
    void initComplete(String platform, int result);

    void updateProducts(String productsData);

    void purchaseComplete(int payType, int status, String productId, String orderId,
                          String message, String data);

    void certificationCallback(String certInfo);
}
