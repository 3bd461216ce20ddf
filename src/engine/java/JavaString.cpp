/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, and turns a pending Java
 * exception into a C++ Error. Going to Java, code points above U+FFFF are split into surrogate
 * pairs; coming back, pairs are joined before encoding. Both directions check for a pending
 * exception after the JNI call that makes or opens the string, and the exception path in turn uses
 * the string conversion to read the class name and message.
 */
#include "engine/java/Error.h"
#include "engine/java/Types.h"

#include <climits>

namespace engine::java {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point at `at` of UTF-8 text, moving `at` past it; a malformed sequence (a stray
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short) is one U+FFFD
// for its first byte.
char32_t DecodeUtf8(std::string_view text, size_t& at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // Zero marks a continuation byte, 0x80 to 0xBF, in lead position. The length is checked
    // against the text before any later byte is read.
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    // Keeps the lead's payload bits: masks 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4. E2 82 AC
    // gives 0x2, 0x82, then 0x20AC.
    char32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            // Skips only the lead, so the byte that broke the sequence is decoded afresh: C3 41
            // gives U+FFFD, then "A".
            ++at;
            return kReplacement;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Smallest code point each length may encode, indexed by length. C0 80 decodes to 0, below
    // 0x80, so it is rejected.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += length;
    return code;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Releases the characters GetStringChars pinned or copied.
class StringChars {
public:
    StringChars(JNIEnv* env, jstring text)
        : m_env(env), m_text(text), m_chars(env->GetStringChars(text, nullptr)) {}
    // A failed GetStringChars returns null and leaves nothing to release.
    ~StringChars() {
        if (m_chars != nullptr)
            m_env->ReleaseStringChars(m_text, m_chars);
    }
    StringChars(const StringChars&) = delete;
    StringChars& operator=(const StringChars&) = delete;
    const jchar* get() const { return m_chars; }

private:
    JNIEnv* m_env;
    jstring m_text;
    const jchar* m_chars;
};

}  // namespace

LocalRef<jstring> ToJavaString(JNIEnv* env, std::string_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t code = DecodeUtf8(text, at);
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, which becomes D83D DE00.
            code -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (code >> 10));
            units += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            units += static_cast<char16_t>(code);
        }
    }
    // jsize is a signed 32-bit count, so a larger size would not survive the cast below.
    if (units.size() > static_cast<size_t>(INT_MAX))
        throw Error("java.lang.IllegalArgumentException", "text too long for a Java string");
    jstring made = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                  static_cast<jsize>(units.size()));
    ThrowPending(env);
    return LocalRef<jstring>(env, made);
}

std::string FromJavaString(JNIEnv* env, jstring text) {
    if (text == nullptr)
        return {};
    const auto length = static_cast<size_t>(env->GetStringLength(text));
    StringChars chars(env, text);
    // Must precede the loop, which reads through the pointer unchecked.
    ThrowPending(env);
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t unit = chars.get()[i];
        // A high surrogate pairs only with a low one directly after it; ++i below consumes that
        // second unit. Lone surrogates become U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && chars.get()[i + 1] >= 0xDC00 &&
            chars.get()[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (chars.get()[++i] - 0xDC00));
        } else {
            AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
        }
    }
    return out;
}

void ThrowJavaException(JNIEnv* env) {
    // An exception must be pending here. It is fetched before clearing, which would lose it, and
    // cleared before the lookups, which JNI forbids while one is pending.
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    // Read with plain JNI and cleared at every step: describing a failure must not fail again.
    LocalRef<jclass> throwable(env, env->FindClass("java/lang/Throwable"));
    LocalRef<jclass> type(env, env->GetObjectClass(thrown.get()));
    // getName belongs to java.lang.Class, so its id comes from the class of the class object.
    LocalRef<jclass> classOfClass(env, env->GetObjectClass(type.get()));
    static const jmethodID getMessage =
        env->GetMethodID(throwable.get(), "getMessage", "()Ljava/lang/String;");
    static const jmethodID getName =
        env->GetMethodID(classOfClass.get(), "getName", "()Ljava/lang/String;");
    auto read = [&](jobject target, jmethodID method) {
        LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(target, method)));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            return std::string();
        }
        return FromJavaString(env, text.get());
    };
    std::string javaClass = read(type.get(), getName);
    throw Error(javaClass.empty() ? "java.lang.Throwable" : javaClass,
                read(thrown.get(), getMessage));
}

}  // namespace engine::java
