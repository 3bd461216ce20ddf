#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine::platform {

// The one way the host writes a file a player keeps: the bytes go to a temporary file beside the
// target, are flushed to the disk, and the temporary file is renamed over the target, after which
// the directory is flushed too. A reader therefore sees the old file or the new one, never a
// part, whatever happens in between (a kill, a power cut, a full disk). A write that fails
// leaves the old file as it was and says why; nothing here ever deletes the target.
//
//   AtomicFileWriter writer(path);
//   writer.Write(header); writer.Write(body);
//   if (!writer.Commit()) Log::Error("... {}", writer.error());
//
// A writer dropped without Commit removes its temporary file and leaves the target alone. A
// writer given a limit refuses to write more (EFBIG): a file its reader would refuse as too large
// is never put in place of one that reads.
//
// A writer may be given the temporary file's path instead (beside the target, as before). It
// then holds that file exclusively from its making until it is dropped or committed: a second
// writer through the same temporary meanwhile fails (EBUSY) and leaves it alone, while one left
// behind by a killed process is taken over. The bytes may be written and flushed on another
// thread than the one that made the writer and commits it, one thread at a time.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target, size_t limit = SIZE_MAX);
    AtomicFileWriter(std::filesystem::path target, std::filesystem::path temporary,
                     size_t limit = SIZE_MAX);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once anything failed; later writes then do nothing and Commit fails.
    bool ok() const { return m_error.empty(); }
    // What failed, naming the file: "" while ok().
    const std::string& error() const { return m_error; }
    // The errno of what failed: 0 while ok().
    int errorNumber() const { return m_errorNumber; }
    size_t written() const { return m_written; }

    bool Write(std::string_view bytes);
    bool Write(const void* data, size_t size) {
        return Write(std::string_view(static_cast<const char*>(data), size));
    }
    // Puts what was written so far on the disk, so that a Commit soon after has only the
    // rename and the directory left to wait for.
    bool Flush();
    // Flushes, puts the new file in place of the target and flushes the directory.
    bool Commit();

    // The whole file in one call; on failure `error` says why.
    static bool WriteWhole(const std::filesystem::path& target, std::string_view bytes,
                           std::string* error = nullptr);

    // A process killed while writing leaves its temporary file beside the target; the owner of
    // the target removes such leftovers when it opens it, while no writer of its own is active.
    static void RemoveLeftovers(const std::filesystem::path& target);

    // Tests stand in for a full or failing disk: while set, the hook is asked before every
    // write with the target and the bytes written so far, and a false answer makes the write
    // fail as the disk would (ENOSPC).
    using FailureHook = std::function<bool(const std::filesystem::path& target, size_t written)>;
    static void SetFailureHookForTesting(FailureHook hook);

private:
    void Fail(std::string_view what, int error);
    void Discard();
    void OpenHeld();
    bool CloseFile();

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    size_t m_limit;
    int m_fd = -1;
    size_t m_written = 0;
    bool m_dirty = true;  // written since the last flush (a new file is never on the disk yet)
    bool m_held = false;  // a named temporary, locked until the rename has happened
    int m_errorNumber = 0;
    bool m_committed = false;
    std::string m_error;
};

}  // namespace engine::platform
