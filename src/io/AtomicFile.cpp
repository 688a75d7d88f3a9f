#include "io/AtomicFile.h"

#include "io/WrittenFiles.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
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

bool AtomicFile::Open(const std::string& path, const char* mode)
{
    m_target = ResolveWritePath(path);
    m_temp.clear();
    if (m_target.empty())
        return false;
#ifndef _WIN32
    // A target that exists and is not a regular file (a device such as
    // /dev/null, a pipe) is written in place: renaming over it would replace
    // the device by a plain file, and a device has no half-written state.
    struct stat info {};
    if (stat(m_target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode))
            return false;
        m_file = std::fopen(m_target.c_str(), mode);
        m_failed = false;
        return m_file != nullptr;
    }
    // mkstemp gives a name no other writer uses at the same time.
    std::string pattern = m_target + ".tmpXXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    m_file = fdopen(fd, mode);
    if (!m_file) {
        close(fd);
        std::remove(pattern.c_str());
        return false;
    }
    m_temp = pattern;
    // mkstemp creates 0600; give the file the permissions a plain fopen would.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
#else
    m_temp = m_target + ".tmp";
    m_file = std::fopen(m_temp.c_str(), mode);
    if (!m_file)
        return false;
#endif
    m_failed = false;
    return true;
}

bool AtomicFile::Commit()
{
    if (!m_file)
        return false;
    bool ok = !m_failed && std::ferror(m_file) == 0;
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    if (m_temp.empty())
        return ok;  // written in place (see Open)
    if (ok) {
        std::error_code ec;
        fs::rename(m_temp, m_target, ec);
        ok = !ec;
    }
    if (!ok)
        std::remove(m_temp.c_str());
    else
        NoteWrittenFile(m_target);
    return ok;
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
