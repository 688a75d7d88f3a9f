#pragma once
// Which files a piece of work has written, for a front end's summary of a
// command ("wrote cow_50.txt and 3 more files"). Every completed write of
// AtomicFile is noted here; a front end collects the notes while a Recorder
// lives. Without a recorder a note costs one mutex lock.
//
// Process-wide and thread-safe: a command's helper threads write files too.
// Recorders nest; each one sees the files written while it lives.

#include <string>
#include <vector>

namespace IO {

// Called by AtomicFile once a file is complete under its final name (the
// resolved target path).
void NoteWrittenFile(const std::string& path);

class WrittenFilesRecorder {
public:
    WrittenFilesRecorder();
    ~WrittenFilesRecorder();
    WrittenFilesRecorder(const WrittenFilesRecorder&) = delete;
    WrittenFilesRecorder& operator=(const WrittenFilesRecorder&) = delete;

    // The paths noted so far, in the order they were completed.
    std::vector<std::string> Files() const;

private:
    friend void NoteWrittenFile(const std::string& path);
    std::vector<std::string> m_files;  // guarded by the module's mutex
};

}  // namespace IO
