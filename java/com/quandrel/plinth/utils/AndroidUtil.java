package com.quandrel.plinth.utils;

import android.app.Activity;

import com.vesk.standin.CallRecorder;

import java.io.File;
import java.util.Map;

/**
 * The stand-in of the Android host's device utility: each method records its call and answers
 * what a test asked for, else what a quiet device would (no notch, nothing installed, the
 * manifest's own meta-data).
 */
public final class AndroidUtil {
    private static final String NAME = "com.quandrel.plinth.utils.AndroidUtil";
    /** The application manifest's meta-data entries. */
    private static final Map<String, String> META_DATA = Map.of("qd.channel", "100");

    private static volatile String clipboard = "";

    private AndroidUtil() {}

    public static String getMetaValue(Activity activity, String name) {
        return CallRecorder.reply(NAME, "getMetaValue", META_DATA.get(name), activity, name);
    }

    public static String getOSVersion() {
        return CallRecorder.reply(NAME, "getOSVersion", "13");
    }

    public static String getClipboardValue() {
        return CallRecorder.reply(NAME, "getClipboardValue", clipboard);
    }

    public static void setClipboardValue(Activity activity, String text) {
        CallRecorder.reply(NAME, "setClipboardValue", null, activity, text);
        clipboard = text;
    }

    public static String getManufacture() {
        return CallRecorder.reply(NAME, "getManufacture", "VeskStandIn");
    }

    public static long getCpuTime() {
        return CallRecorder.replyLong(NAME, "getCpuTime", System.currentTimeMillis() / 1000);
    }

    public static boolean hasNotch(Activity activity) {
        return CallRecorder.replyBoolean(NAME, "hasNotch", false, activity);
    }

    public static boolean isAppInstalled(Activity activity, String target) {
        return CallRecorder.replyBoolean(NAME, "isAppInstalled", false, activity, target);
    }

    /** Hands the package to the installer: true when there is a package file to hand over. */
    public static boolean installApk(Activity activity, String apkPath) {
        boolean present = apkPath != null && new File(apkPath).isFile();
        return CallRecorder.replyBoolean(NAME, "installApk", present, activity, apkPath);
    }

    /** Current Android versions give apps no IMEI and a fixed MAC address. */
    public static String getIMEI(Activity activity) {
        return CallRecorder.reply(NAME, "getIMEI", "", activity);
    }

    public static String getMacAddress(Activity activity) {
        return CallRecorder.reply(NAME, "getMacAddress", "02:00:00:00:00:00", activity);
    }

    public static String getCertificateFingerprint(Activity activity) {
        return CallRecorder.reply(NAME, "getCertificateFingerprint",
                                  "5E:8F:16:06:2E:A3:CD:2C:4A:0D:54:78:76:BA:A6:F3:8C:AB:F6:25",
                                  activity);
    }

    public static boolean hasSdkExit() {
        return CallRecorder.replyBoolean(NAME, "hasSdkExit", false);
    }

    public static void quit() {
        CallRecorder.reply(NAME, "quit", null);
    }

    public static void registerNotification(Activity activity, String notificationData) {
        CallRecorder.reply(NAME, "registerNotification", null, activity, notificationData);
    }

    public static void cancelNotification(Activity activity, int id) {
        CallRecorder.reply(NAME, "cancelNotification", null, activity, id);
    }

    public static int getBuildVersionCode() {
        return CallRecorder.replyInt(NAME, "getBuildVersionCode", 1);
    }

    public static void openUrl(Activity activity, String url) {
        CallRecorder.reply(NAME, "openUrl", null, activity, url);
    }

    /** Starts the app named by a package name or a link; false when nothing can open it. */
    public static boolean openApp(Activity activity, String target) {
        return CallRecorder.replyBoolean(NAME, "openApp", false, activity, target);
    }
}
