package android.app;

import com.vesk.standin.CallRecorder;

import java.io.File;

/**
 * The desktop stand-in of the framework's activity: just the members the host calls. The files
 * directory is the player's choice, given as the system property "vesk.filesDir" when the VM
 * starts or set later; without one it answers null, as a device whose storage is unavailable.
 */
public class Activity {
    private static volatile String filesDir = System.getProperty("vesk.filesDir");

    public static void setFilesDir(String path) {
        filesDir = path;
    }

    public File getFilesDir() {
        CallRecorder.record("android.app.Activity", "getFilesDir");
        String path = filesDir;
        return path == null ? null : new File(path);
    }
}
