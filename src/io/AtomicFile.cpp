#include "io/AtomicFile.h"

#include "base/Console.h"
#include "io/OpenForReading.h"
#include "io/WrittenFiles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace IO {

std::string ResolveWritePath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code ec;
    // weakly_canonical follows every link that exists, including a final
    // link whose target does not exist yet as far as it can.
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec)
        return fs::absolute(path, ec).lexically_normal().string();
    return p.string();
}

AtomicFile::~AtomicFile()
{
    if (m_file) {
        std::fclose(m_file);
        if (!m_temp.empty())
            std::remove(m_temp.c_str());
    }
}

bool AtomicFile::Refuse(const std::string& reason)
{
    m_failure = reason;
    Console::SayErrorF("Cannot write %s: %s\n", m_path.c_str(), reason.c_str());
    return false;
}

bool AtomicFile::Open(const std::string& path, const char* mode)
{
    m_path = path;
    m_target = ResolveWritePath(path);
    m_temp.clear();
    m_failure.clear();
    m_failed = false;
    m_writeErrno = 0;
    if (m_target.empty())
        return Refuse("no file name");
#ifndef _WIN32
    // A link that leads nowhere or into a loop: following it would create a
    // file somewhere the user did not name, and renaming over it would
    // replace the link itself.
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && stat(path.c_str(), &info) != 0)
        return Refuse(errno == ENOENT ? "a symbolic link to a file that does not exist"
                                      : std::strerror(errno));
    if (stat(m_target.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return Refuse(std::strerror(errno));
        return OpenTemporary(mode);
    }
    if (S_ISDIR(info.st_mode))
        return Refuse("is a folder");
    if (S_ISFIFO(info.st_mode))
        return Refuse(kFifoReason);
    // A device such as /dev/null is written in place: renaming over it
    // would replace the device by a plain file, and a device has no
    // half-written state.
    if (!S_ISREG(info.st_mode))
        return OpenInPlace(mode);
    // The rename needs only the folder's permission; a file the user may
    // not write is refused as writing it in place would be.
    if (access(m_target.c_str(), W_OK) != 0)
        return Refuse(std::strerror(errno));
#endif
    return OpenTemporary(mode);
}

bool AtomicFile::OpenInPlace(const char* mode)
{
#ifndef _WIN32
    // Non-blocking, so that a pipe put there since the check above cannot
    // make the open wait; checked again on the open descriptor.
    const int fd = ::open(m_target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Refuse(std::strerror(errno));
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || S_ISFIFO(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const std::string reason = S_ISFIFO(info.st_mode) ? kFifoReason : std::strerror(errno);
        ::close(fd);
        return Refuse(reason);
    }
    m_file = ::fdopen(fd, mode);
    if (!m_file) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        return Refuse(reason);
    }
    return true;
#else
    m_file = std::fopen(m_target.c_str(), mode);
    return m_file ? true : Refuse(std::strerror(errno));
#endif
}

bool AtomicFile::OpenTemporary(const char* mode)
{
#ifndef _WIN32
    const fs::path target(m_target);
    const std::string folder = target.parent_path().string();
    const std::string name = target.filename().string();
    // The temporary name adds ".tmpXXXXXX"; a target name near the file
    // system's limit gets a shortened temporary name instead, so that every
    // name the file system takes can be written.
    const std::string suffix = ".tmpXXXXXX";
    long nameMax = pathconf(folder.empty() ? "/" : folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    std::string stem = name;
    if (stem.size() + suffix.size() > static_cast<std::size_t>(nameMax) &&
        static_cast<std::size_t>(nameMax) > suffix.size())
        stem.resize(static_cast<std::size_t>(nameMax) - suffix.size());
    std::string pattern = (target.parent_path() / (stem + suffix)).string();
    // mkstemp gives a name no other writer uses at the same time.
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return Refuse(std::strerror(errno));
    m_file = fdopen(fd, mode);
    if (!m_file) {
        const std::string reason = std::strerror(errno);
        close(fd);
        std::remove(pattern.c_str());
        return Refuse(reason);
    }
    m_temp = pattern;
    // mkstemp creates 0600. A file that is replaced keeps its permissions,
    // a new one gets those a plain fopen would give it.
    struct stat existing {};
    if (stat(m_target.c_str(), &existing) == 0) {
        fchmod(fd, existing.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
#else
    m_temp = m_target + ".tmp";
    m_file = std::fopen(m_temp.c_str(), mode);
    if (!m_file)
        return Refuse(std::strerror(errno));
#endif
    return true;
}

bool AtomicFile::Commit()
{
    if (!m_file)
        return false;
    std::string reason;
    if (m_failed) {
        reason = m_writeErrno ? std::strerror(m_writeErrno) : "write error";
    } else {
        errno = 0;
        if (std::fflush(m_file) != 0 || std::ferror(m_file))
            reason = errno ? std::strerror(errno) : "write error";
    }
    errno = 0;
    if (std::fclose(m_file) != 0 && reason.empty())
        reason = errno ? std::strerror(errno) : "write error";
    m_file = nullptr;
    if (reason.empty() && !m_temp.empty()) {
        std::error_code ec;
        fs::rename(m_temp, m_target, ec);
        if (ec)
            reason = ec.message();
    }
    if (!m_temp.empty() && !reason.empty())
        std::remove(m_temp.c_str());
    if (!reason.empty())
        return Refuse(reason);
    if (!m_temp.empty())
        NoteWrittenFile(m_target);  // a device written in place is no file of the command's
    return true;
}

bool WriteTextFileAtomically(const std::string& path, const std::string& text)
{
    AtomicFile file;
    if (!file.Open(path))
        return false;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size())
        file.SetFailed();
    return file.Commit();
}

}  // namespace IO
