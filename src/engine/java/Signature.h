#pragma once

#include <cstddef>

namespace engine::java {

// A text fixed at compile time, for JNI descriptors built from the C++ types of a call.
template <size_t N>
struct Text {
    char chars[N + 1]{};

    constexpr Text() = default;
    constexpr Text(const char (&text)[N + 1]) {
        for (size_t i = 0; i < N; ++i)
            chars[i] = text[i];
    }
    static constexpr size_t size() { return N; }
};
template <size_t N>
Text(const char (&)[N]) -> Text<N - 1>;

template <size_t... N>
constexpr Text<(N + ... + 0)> Concat(const Text<N>&... parts) {
    Text<(N + ... + 0)> out;
    size_t at = 0;
    auto append = [&](const auto& part) {
        for (size_t i = 0; i < part.size(); ++i)
            out.chars[at++] = part.chars[i];
    };
    (append(parts), ...);
    return out;
}

// A Java class name as a template argument, written as Java writes it ("java.io.File").
template <size_t N>
struct ClassName {
    char chars[N]{};

    constexpr ClassName(const char (&name)[N]) {
        for (size_t i = 0; i < N; ++i)
            chars[i] = name[i];
    }
    // "Ljava/io/File;"
    constexpr Text<N + 1> Descriptor() const {
        Text<N + 1> out;
        out.chars[0] = 'L';
        for (size_t i = 0; i + 1 < N; ++i)
            out.chars[i + 1] = chars[i] == '.' ? '/' : chars[i];
        out.chars[N] = ';';
        return out;
    }
};

}  // namespace engine::java
