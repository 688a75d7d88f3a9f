/*
 * Supplies per-triangle descriptor values from two sources. ValueFileSource reads the file named
 * after the model and checks its value count against the mesh's triangle count.
 * ComputedValueSource computes AGD and CG through the workbench's CCoSeg engine and hands every
 * other descriptor to its own ValueFileSource. Both record the files they read in m_filesRead, so
 * the command can refuse to write over them. MakeValueSource picks one of the two.
 */
#include "workbench/TriangleValueSource.h"

#include "base/Console.h"
#include "coseg/CoSeg.h"
#include "geometry/TriMesh.h"
#include "io/PathUtil.h"
#include "io/ValueFile.h"
#include "workbench/OutputGuard.h"
#include "workbench/Workbench.h"


std::string ValueFileSource::FileOf(const Tri::CTriMesh& mesh, CoSegDescriptor descriptor)
{
    // For example, "dir/chair.obj" becomes "dir/chair" followed by the descriptor's suffix.
    return IO::DropLastChars(mesh.m_filePath, 4) + DescriptorFileSuffix(descriptor);
}

bool ValueFileSource::Values(Tri::CTriMesh& mesh, CoSegDescriptor descriptor, std::vector<float>& values)
{
    const std::string path = FileOf(mesh, descriptor);
    // Recorded before the read, so a file that fails to open still counts as read and stays
    // protected from overwriting.
    m_filesRead.push_back(path);
    values.clear();
    const std::size_t expected = static_cast<std::size_t>(mesh.m_nTriangles);
    const IO::ValueFileStatus status = IO::ReadFloatValues(path, values, expected);
    std::string why;
    switch (status) {
    case IO::ValueFileStatus::CannotOpen:
        why = "cannot open " + path + " (" + IO::OpenErrorReason(path) + ")";
        break;
    case IO::ValueFileStatus::TooLong:
    case IO::ValueFileStatus::TooMany:
        why = path + " holds more than " + std::to_string(expected) + " values, one per triangle";
        break;
    case IO::ValueFileStatus::Complete:
        // A complete file with too few values, such as 90 for 100 triangles, is refused as well.
        if (values.size() != expected)
            why = path + " holds " + std::to_string(values.size()) + " values for " + std::to_string(expected) +
                  " triangles";
        break;
    }
    if (why.empty())
        return true;
    Console::Say("  $$ ERROR: " + mesh.m_fileName + ": " + why + "!\n");
    // Partly read values are cleared, so a caller never sees them after a false return.
    values.clear();
    return false;
}

bool ComputedValueSource::Computes(CoSegDescriptor descriptor)
{
    // SDF and GCurv have no computation in the program yet.
    return descriptor == CoSegDescriptor::AGD || descriptor == CoSegDescriptor::CG;
}

bool ComputedValueSource::Values(Tri::CTriMesh& mesh, CoSegDescriptor descriptor, std::vector<float>& values)
{
    values.clear();
    switch (descriptor) {
    case CoSegDescriptor::AGD: {
        // calcFeatureAGD writes the folder/name.agd.txt file it computes: the
        // same guard as Calc. Std. Feature's first.
        const IO::PathParts parts = IO::SplitPath(mesh.m_filePath);
        // Refused before computing because calcFeatureAGD writes this file itself.
        if (OutputGuard::Refuse(m_wb, parts.folder + parts.name + ".agd.txt"))
            return false;
        return m_wb.m_coSeg->calcFeatureAGD(&mesh, values) != 0;
    }
    case CoSegDescriptor::CG:
        return m_wb.m_coSeg->calcFeatureCG(&mesh, values) != 0;
    default:
        Console::Say(std::string("  - ") + DescriptorName(descriptor) + " is not computed in the program; reading " +
                     ValueFileSource::FileOf(mesh, descriptor) + "\n");
        const bool ok = m_files.Values(mesh, descriptor, values);
        // The inner source records the file in its own list, which the command never sees; it is
        // recorded here as well so that this source's FilesRead includes it.
        m_filesRead.push_back(ValueFileSource::FileOf(mesh, descriptor));
        return ok;
    }
}

std::unique_ptr<TriangleValueSource> MakeValueSource(Workbench& wb, bool valueFiles)
{
    if (valueFiles)
        return std::make_unique<ValueFileSource>();
    return std::make_unique<ComputedValueSource>(wb);
}
