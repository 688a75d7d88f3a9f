#pragma once
// A scratch folder of models and segmentation files for the segmentation
// command tests, with the console captured per command.

#include "overseg/SegTestMeshes.h"
#include "support/TempFiles.h"
#include "geometry/TriMesh.h"
#include "workbench/Workbench.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace segcmd {

// Three flat quads of widths 1, 1/128 and 2 (triangles 0-1, 2-3, 4-5): the
// middle one is a tiny patch.
inline segtest::MeshShape narrowStrip()
{
    return segtest::strip({{0, 0}, {1, 0}, {1.0078125f, 0}, {3.0078125f, 0}});
}

class SegCommandTest : public ::testing::Test {
protected:
    // Writes `shape` as <name> in the scratch folder and returns its path.
    std::string writeModel(const std::string& name, const segtest::MeshShape& shape)
    {
        const std::string path = dir.file(name);
        testsupport::writeText(path, segtest::offText(shape));
        return path;
    }
    std::string writeFile(const std::string& name, const std::string& text)
    {
        const std::string path = dir.file(name);
        testsupport::writeText(path, text);
        return path;
    }
    // Loads a model without keeping its summary on the console.
    void load(const std::string& path, int format = kFormatOff)
    {
        ::testing::internal::CaptureStdout();
        const bool ok = wb.m_modelList.AddTriMesh(path.c_str(), format);
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ok) << path;
    }
    Tri::CTriMesh& current() { return *static_cast<Tri::CTriMesh*>(wb.m_modelList.GetCurrentModel()); }
    Tri::CTriMesh& model(int i) { return *static_cast<Tri::CTriMesh*>(wb.m_modelList.GetModel(i)); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }
    std::string read(const std::string& name) const { return testsupport::readText(dir.file(name)); }

    // Runs `command` with the console captured and returns what it printed.
    template <class Command>
    std::string console(Command command)
    {
        ::testing::internal::CaptureStdout();
        command();
        return ::testing::internal::GetCapturedStdout();
    }

    testsupport::TempDir dir;
    Workbench wb;
};

// The load summary the model list prints (kept out of exact comparisons).
inline std::string withoutSummaries(const std::string& console)
{
    std::string out;
    std::size_t pos = 0;
    const std::string dashes = "\n" + std::string(50, '-') + "\n";
    while (true) {
        const std::size_t start = console.find(dashes, pos);
        if (start == std::string::npos)
            break;
        const std::size_t end = console.find(dashes.substr(1), start + dashes.size());
        if (end == std::string::npos)
            break;
        out += console.substr(pos, start - pos);
        pos = end + dashes.size() - 1;
    }
    return out + console.substr(pos);
}

}  // namespace segcmd
