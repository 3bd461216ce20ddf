package com.quandrel.plinth.bridge;

/** What the login side reports, on threads of its own. */
public interface IBridgeLogin {
    void loginComplete(boolean isSuc, int socialType, String uniqueId, String message);

    void getUserInfo(String data);

    void getFriends(String data);

    void sessionExpired();
}
