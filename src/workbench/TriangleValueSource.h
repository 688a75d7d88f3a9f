#pragma once
// Where co-segmentation gets the per-triangle values of its descriptors,
// behind one interface so that a computation can replace a value file
// without the command changing:
//
//   ValueFileSource      <model>.sdf.txt, .agd.txt, .gcurv.txt, .cg.txt
//                        beside the model (<model> = its path without the
//                        last four characters, as the patch features read
//                        them), exactly one number per triangle.
//   ComputedValueSource  computed in the program where a computation exists:
//                        AGD (calcFeatureAGD, which also writes
//                        <model>.agd.txt, as Calc. Std. Feature does) and CG
//                        (calcFeatureCG); descriptors without one yet (SDF,
//                        GCurv) come from their value files, with a line
//                        saying so.
//
// A source that cannot give a model's values prints one line naming the
// model and the reason (the file and why, or the failed computation) and
// returns false; the command then leaves that model out.

#include "coseg/PatchDescriptors.h"

#include <memory>
#include <string>
#include <vector>

class Workbench;
namespace Tri {
class CTriMesh;
}

class TriangleValueSource {
public:
    virtual ~TriangleValueSource() = default;
    // One value per triangle of `mesh` for `descriptor` into `values`.
    virtual bool Values(Tri::CTriMesh& mesh, CoSegDescriptor descriptor, std::vector<float>& values) = 0;
    // The files read so far (the command never writes over them).
    const std::vector<std::string>& FilesRead() const { return m_filesRead; }

protected:
    std::vector<std::string> m_filesRead;
};

class ValueFileSource : public TriangleValueSource {
public:
    // The value file of `descriptor` for `mesh`.
    static std::string FileOf(const Tri::CTriMesh& mesh, CoSegDescriptor descriptor);
    bool Values(Tri::CTriMesh& mesh, CoSegDescriptor descriptor, std::vector<float>& values) override;
};

class ComputedValueSource : public TriangleValueSource {
public:
    explicit ComputedValueSource(Workbench& wb) : m_wb(wb) {}
    // Whether the program computes `descriptor` itself (else it is read from
    // its value file).
    static bool Computes(CoSegDescriptor descriptor);
    bool Values(Tri::CTriMesh& mesh, CoSegDescriptor descriptor, std::vector<float>& values) override;

private:
    Workbench& m_wb;
    ValueFileSource m_files;
};

// The source the command uses: value files only, or computed where possible.
std::unique_ptr<TriangleValueSource> MakeValueSource(Workbench& wb, bool valueFiles);
