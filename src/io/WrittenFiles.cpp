/*
 * A process-wide list of live recorders sits behind one mutex; each recorder adds itself when
 * constructed and removes itself when destroyed, and NoteWrittenFile appends the path to every
 * recorder in the list, so nested recorders each see exactly the paths noted during their own
 * lifetime.
 */
#include "io/WrittenFiles.h"

#include <algorithm>
#include <mutex>

namespace IO {

namespace {

std::mutex& recordersMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Guarded by recordersMutex().
std::vector<WrittenFilesRecorder*>& activeRecorders()
{
    static std::vector<WrittenFilesRecorder*> recorders;
    return recorders;
}

}  // namespace

void NoteWrittenFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(recordersMutex());
    for (WrittenFilesRecorder* recorder : activeRecorders())
        recorder->m_files.push_back(path);
}

WrittenFilesRecorder::WrittenFilesRecorder()
{
    std::lock_guard<std::mutex> lock(recordersMutex());
    activeRecorders().push_back(this);
}

WrittenFilesRecorder::~WrittenFilesRecorder()
{
    std::lock_guard<std::mutex> lock(recordersMutex());
    auto& recorders = activeRecorders();
    recorders.erase(std::remove(recorders.begin(), recorders.end(), this), recorders.end());
}

std::vector<std::string> WrittenFilesRecorder::Files() const
{
    std::lock_guard<std::mutex> lock(recordersMutex());
    // The copy is made under the lock, so a note from another thread cannot change the vector
    // while it is being copied.
    return m_files;
}

}  // namespace IO
