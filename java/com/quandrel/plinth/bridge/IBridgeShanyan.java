package com.quandrel.plinth.bridge;

/** What the one-tap phone login reports, on a thread of its own. */
public interface IBridgeShanyan {
    void onAuthCallback(boolean result, String data);
}
