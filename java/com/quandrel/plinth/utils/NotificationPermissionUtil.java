package com.quandrel.plinth.utils;

import android.app.Activity;

import com.vesk.standin.CallRecorder;

/** The stand-in of the Android host's notification permission helper, used as one instance. */
public final class NotificationPermissionUtil {
    private static final String NAME = "com.quandrel.plinth.utils.NotificationPermissionUtil";
    private static final NotificationPermissionUtil INSTANCE = new NotificationPermissionUtil();

    private NotificationPermissionUtil() {}

    public static NotificationPermissionUtil getInstance() {
        CallRecorder.reply(NAME, "getInstance", null);
        return INSTANCE;
    }

    public boolean isNotificationEnabled(Activity activity) {
        return CallRecorder.replyBoolean(NAME, "isNotificationEnabled", true, activity);
    }

    public boolean showNotificationPermissionDialog(Activity activity) {
        return CallRecorder.replyBoolean(NAME, "showNotificationPermissionDialog", true, activity);
    }
}
