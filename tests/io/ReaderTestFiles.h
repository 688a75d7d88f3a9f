#pragma once
// Scratch files for the reader tests: a fresh folder per test, removed with
// its contents afterwards, and helpers to write text or bytes into it.

#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace readertest {

// A scratch folder (testsupport::TempDir) with the readers' way of naming
// and writing its files.
class ScratchDir : public testsupport::TempDir {
public:
    // Writes `contents` (bytes as given) to `name` inside the folder and
    // returns its path.
    std::string Write(const std::string& name, const std::string& contents) const
    {
        const std::string path = file(name);
        testsupport::writeText(path, contents);
        return path;
    }
    std::string Path(const std::string& name) const { return file(name); }
};

inline std::string DataFile(const std::string& relative)
{
    return std::string(PLEXO_TEST_DATA_DIR) + "/" + relative;
}

}  // namespace readertest
