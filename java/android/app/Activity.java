package android.app;

import com.vesk.standin.CallRecorder;

import java.io.File;

/**
 * The desktop stand-in of the framework's activity: just the members the host calls. The files
 * directory is the player's choice, given as the system property "vesk.filesDir" when the VM
 * starts or set later; without one it answers null, as a device whose storage is unavailable.
 */
public class Activity {
    private static final String NAME = "android.app.Activity";
    private static volatile String filesDir = System.getProperty("vesk.filesDir");

    public static void setFilesDir(String path) {
        filesDir = path;
    }

    public String getPackageName() {
        return CallRecorder.reply(NAME, "getPackageName", "com.vesk.demo");
    }

    public File getFilesDir() {
        CallRecorder.record(NAME, "getFilesDir");
        return filesDirForHost();
    }

    /** The files directory as the stand-in host's own classes see it: not a recorded call. */
    public File filesDirForHost() {
        String path = CallRecorder.answerFor(NAME + ".getFilesDir", filesDir);
        return path == null ? null : new File(path);
    }

    /** How the call recorder writes an activity passed as an argument. */
    @Override
    public String toString() {
        return "activity";
    }
}
