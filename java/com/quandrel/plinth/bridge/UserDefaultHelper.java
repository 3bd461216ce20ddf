package com.quandrel.plinth.bridge;

import com.vesk.engine.VeskPlayer;
import com.vesk.standin.CallRecorder;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.StringReader;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.util.Properties;

/**
 * The stand-in of the Android host's preference helper. Values live in a properties file below
 * the activity's files directory ("prefs/user_default.properties"), as text; a get whose stored
 * text is not of the asked type, or whose key holds nothing, answers the default it was given.
 * Every set rewrites the file the way the native host keeps its own stores: a temporary file in
 * the same directory, forced to the disk, renamed over the old one, the directory forced. A file
 * that cannot be read (too large, not a regular file, not a properties file) is moved aside to
 * ".damaged" and the store starts empty.
 */
public final class UserDefaultHelper {
    private static final String NAME = "com.quandrel.plinth.bridge.UserDefaultHelper";
    private static final long MAX_FILE_BYTES = 1 << 20;

    private static Path loadedFrom;
    private static Properties values = new Properties();

    private UserDefaultHelper() {}

    public static synchronized boolean getBoolForKey(String key, boolean defaultValue) {
        String stored = stored(key);
        boolean value = "true".equals(stored) || (!"false".equals(stored) && defaultValue);
        return CallRecorder.replyBoolean(NAME, "getBoolForKey", value, key, defaultValue);
    }

    public static synchronized int getIntegerForKey(String key, int defaultValue) {
        int value = defaultValue;
        try {
            value = Integer.parseInt(stored(key));
        } catch (NumberFormatException e) {
            // nothing stored, or not an int: the default
        }
        return CallRecorder.replyInt(NAME, "getIntegerForKey", value, key, defaultValue);
    }

    public static synchronized float getFloatForKey(String key, float defaultValue) {
        float value = defaultValue;
        try {
            value = Float.parseFloat(stored(key));
        } catch (NumberFormatException | NullPointerException e) {
            // nothing stored, or not a number: the default
        }
        return Float.parseFloat(
            CallRecorder.reply(NAME, "getFloatForKey", Float.toString(value), key, defaultValue));
    }

    public static synchronized double getDoubleForKey(String key, double defaultValue) {
        double value = defaultValue;
        try {
            value = Double.parseDouble(stored(key));
        } catch (NumberFormatException | NullPointerException e) {
            // nothing stored, or not a number: the default
        }
        return Double.parseDouble(CallRecorder.reply(NAME, "getDoubleForKey",
                                                     Double.toString(value), key, defaultValue));
    }

    public static synchronized String getStringForKey(String key, String defaultValue) {
        String stored = stored(key);
        return CallRecorder.reply(NAME, "getStringForKey", stored != null ? stored : defaultValue,
                                  key, defaultValue);
    }

    public static synchronized void setBoolForKey(String key, boolean value) {
        CallRecorder.reply(NAME, "setBoolForKey", null, key, value);
        store(key, Boolean.toString(value));
    }

    public static synchronized void setIntegerForKey(String key, int value) {
        CallRecorder.reply(NAME, "setIntegerForKey", null, key, value);
        store(key, Integer.toString(value));
    }

    public static synchronized void setFloatForKey(String key, float value) {
        CallRecorder.reply(NAME, "setFloatForKey", null, key, value);
        store(key, Float.toString(value));
    }

    public static synchronized void setDoubleForKey(String key, double value) {
        CallRecorder.reply(NAME, "setDoubleForKey", null, key, value);
        store(key, Double.toString(value));
    }

    public static synchronized void setStringForKey(String key, String value) {
        CallRecorder.reply(NAME, "setStringForKey", null, key, value);
        store(key, value);
    }

    private static String stored(String key) {
        Path file = file();
        return file == null || key == null ? null : load(file).getProperty(key);
    }

    private static void store(String key, String value) {
        if (key == null || value == null) {
            throw new IllegalArgumentException("a preference needs a key and a value");
        }
        Path file = file();
        if (file == null) {
            throw new IllegalStateException("the activity has no files directory");
        }
        Properties changed = new Properties();
        changed.putAll(load(file));
        changed.setProperty(key, value);
        try {
            writeAtomically(file, changed);
        } catch (IOException e) {
            throw new IllegalStateException("cannot save " + file + ": " + e.getMessage(), e);
        }
        values = changed;
    }

    private static Path file() {
        File dir = VeskPlayer.currentActivity.filesDirForHost();
        return dir == null ? null : dir.toPath().resolve("prefs").resolve("user_default.properties");
    }

    private static Properties load(Path file) {
        if (file.equals(loadedFrom)) {
            return values;
        }
        loadedFrom = file;
        values = new Properties();
        if (!Files.exists(file, LinkOption.NOFOLLOW_LINKS)) {
            return values;
        }
        try {
            if (!Files.isRegularFile(file, LinkOption.NOFOLLOW_LINKS)
                || Files.size(file) > MAX_FILE_BYTES) {
                throw new IOException("not a regular file within " + MAX_FILE_BYTES + " bytes");
            }
            String text = new String(Files.readAllBytes(file), StandardCharsets.UTF_8);
            values.load(new StringReader(text));
        } catch (IOException | IllegalArgumentException e) {
            values = new Properties();
            moveAside(file);
        }
        return values;
    }

    private static void moveAside(Path file) {
        try {
            Files.move(file, file.resolveSibling(file.getFileName() + ".damaged"),
                       StandardCopyOption.REPLACE_EXISTING);
        } catch (IOException e) {
            // it stays where it is; the next set replaces it
        }
    }

    private static void writeAtomically(Path file, Properties contents) throws IOException {
        Path dir = file.getParent();
        Files.createDirectories(dir);
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        contents.store(bytes, null);
        Path temp = Files.createTempFile(dir, file.getFileName().toString(), ".tmp");
        try {
            try (FileChannel out = FileChannel.open(temp, StandardOpenOption.WRITE)) {
                ByteBuffer buffer = ByteBuffer.wrap(bytes.toByteArray());
                while (buffer.hasRemaining()) {
                    out.write(buffer);
                }
                out.force(true);
            }
            Files.move(temp, file, StandardCopyOption.ATOMIC_MOVE,
                       StandardCopyOption.REPLACE_EXISTING);
        } finally {
            Files.deleteIfExists(temp);
        }
        try (FileChannel directory = FileChannel.open(dir, StandardOpenOption.READ)) {
            directory.force(true);
        }
    }
}
