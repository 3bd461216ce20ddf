package com.quandrel.plinth.third.aihelp;

/** What the customer-service SDK calls, on a thread of its own, once it has initialised. */
public interface AiHelpInitListener {
    void onInitialized();
}
