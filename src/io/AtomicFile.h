#pragma once
// Writing a file so that a failed or interrupted write never leaves half a
// file behind: the text goes to a temporary file in the same folder, which is
// renamed over the target only once everything was written and closed.
// Symbolic links are followed first, so the link stays and its target is
// what gets replaced.
//
// A target is refused, before anything is written, as a plain write would
// refuse it or where renaming would do what a plain write cannot: a folder,
// a named pipe (it may never be read), a file the user may not write (mode
// 0444 for an ordinary user; the rename would otherwise replace it), a
// symbolic link that leads nowhere or into a loop. A device such as
// /dev/null is written in place. Every failure is said on the console as
// "Cannot write <path>: <reason>" with the system's reason where there is
// one, and Failure() keeps the reason for the caller.

#include <cerrno>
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

    // Creates the temporary file beside the (resolved) target; false when the
    // target is refused (see above) or the temporary file cannot be created
    // (missing folder, no permission). "w" or "wb".
    bool Open(const std::string& path, const char* mode = "w");
    std::FILE* Stream() const { return m_file; }

    // Closes the temporary file and renames it over the target. False, with
    // the target untouched, when any write, the close or the rename failed.
    bool Commit();

    // Marks the write as failed (e.g. a formatted write returned < 0), so
    // Commit refuses to rename; errno at this point is the reason given.
    void SetFailed()
    {
        m_failed = true;
        m_writeErrno = errno;
    }

    // Why Open or Commit failed ("" while nothing failed).
    const std::string& Failure() const { return m_failure; }

private:
    bool Refuse(const std::string& reason);  // says why, returns false
    bool OpenInPlace(const char* mode);
    bool OpenTemporary(const char* mode);

    std::FILE* m_file = nullptr;
    std::string m_path;    // as the caller named it, for messages
    std::string m_target;  // resolved
    std::string m_temp;
    std::string m_failure;
    bool m_failed = false;
    int m_writeErrno = 0;
};

// Writes `text` to `path` through an AtomicFile; false when it failed.
bool WriteTextFileAtomically(const std::string& path, const std::string& text);

}  // namespace IO
