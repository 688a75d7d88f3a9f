#pragma once
// Writing a file so that a failed or interrupted write never leaves half a
// file behind: the text goes to a temporary file in the same folder, which is
// renamed over the target only once everything was written and closed.
// Symbolic links are followed first, so the link stays and its target is
// what gets replaced.

#include <cstdio>
#include <string>

namespace IO {

// The path a write to `path` would reach: symbolic links followed (also when
// the file does not exist yet, as far as its folder exists), made absolute
// and normalised. Equal for two names of the same file.
std::string ResolveWritePath(const std::string& path);

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();  // discards the temporary file unless Commit succeeded
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside the (resolved) target; false when it
    // cannot be created (missing folder, no permission) or the target is a
    // folder. A target that exists and is not a regular file (a device, a
    // pipe) is opened and written in place instead. "w" or "wb".
    bool Open(const std::string& path, const char* mode = "w");
    std::FILE* Stream() const { return m_file; }

    // Closes the temporary file and renames it over the target. False, with
    // the target untouched, when any write, the close or the rename failed.
    bool Commit();

    // Marks the write as failed (e.g. a formatted write returned < 0), so
    // Commit refuses to rename.
    void SetFailed() { m_failed = true; }

private:
    std::FILE* m_file = nullptr;
    std::string m_target;
    std::string m_temp;
    bool m_failed = false;
};

// Writes `text` to `path` through an AtomicFile; false when it failed.
bool WriteTextFileAtomically(const std::string& path, const std::string& text);

}  // namespace IO
