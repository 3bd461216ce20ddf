#pragma once

#include "engine/core/Operation.h"

#include <cstddef>
#include <functional>
#include <string>

// What CDNLoader and CDNWriter share: the thread on which they read and write the scripts'
// files, so that a large file or a slow disk never holds a frame, and the bound on a file.
//
// The world keeps the thread: the world's end stops it after the work under way, drops the
// work not yet started, and nothing it posted reaches the next world. Work must touch no
// engine object nor Lua; its result reaches the main thread at a later frame's dispatch.
class CDNFileWork {
public:
    template <typename T>
    static engine::Operation<T> Run(std::function<T()> work) {
        engine::Operation<T> done;
        Submit([done, work = std::move(work)] { done.Complete(work()); });
        return done;
    }

    // The most bytes a file read or written here may hold: the setting "cdn.maxFileBytes".
    static size_t MaxBytes();

    // Something other than a directory is at the path (a link is followed).
    static bool FileExists(const std::string& fullPath);

private:
    static void Submit(std::function<void()> work);
};
