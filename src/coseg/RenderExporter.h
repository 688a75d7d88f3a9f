#pragma once
// CRenderExporter: a segmented mesh as a Wavefront OBJ file for rendering,
// one group per label: "# Object Name", "o <name>", the normalised vertices,
// then for every label k from min(smallest label, 1) to max(largest label,
// 0) a group "<name>_<k>" with the label's triangles (1-based corners) and
// an empty line. Labels without triangles give empty groups.
//
// The mesh must outlive the exporter; it is not changed.

#include <string>

namespace Tri {
class CTriMesh;
}

class CRenderExporter {
public:
    // Label ranges beyond this many groups beyond the triangle count are
    // refused: the file would be mostly empty groups, without end in sight.
    static constexpr long long kMaxExtraGroups = 1000000;

    explicit CRenderExporter(const Tri::CTriMesh& mesh);

    // The group range of the mesh's labels.
    void labelRange(int& kmin, int& kmax) const;

    // Prints "  * Save OBJ files for 3ds Max rendering ... ", writes the
    // file, prints "finished!". False, with a console message, when the
    // file cannot be written or the label range is absurdly wide.
    bool saveRenderObj(const std::string& path) const;

private:
    const Tri::CTriMesh& m_mesh;
};
