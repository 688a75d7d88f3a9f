#pragma once
// The labels a function is given, placed in the mesh's triangles for the
// engine to read. The engine reads labels (and the patch count) only from
// the mesh, so functions that take labels put them there for the call and
// put the mesh's own back afterwards; functions whose result labels the
// mesh keep theirs (KeepLabels).
//
// Called without the GIL, with the mesh's mutex held.

#include "geometry/TriMesh.h"

#include <algorithm>
#include <vector>

namespace PyLabels {

class LabelsForCall {
public:
    // Sets every triangle's label and the patch count (largest label + 1,
    // as loading an over-segmentation file does).
    LabelsForCall(Tri::CTriMesh& mesh, const std::vector<int>& labels) : m_mesh(mesh), m_patches(mesh.m_nPatches)
    {
        m_saved.resize(static_cast<std::size_t>(mesh.m_nTriangles));
        int largest = -1;
        for (int t = 0; t < mesh.m_nTriangles; ++t) {
            m_saved[static_cast<std::size_t>(t)] = mesh.m_pTriangles[t].m_label;
            mesh.m_pTriangles[t].m_label = labels[static_cast<std::size_t>(t)];
            largest = std::max(largest, labels[static_cast<std::size_t>(t)]);
        }
        mesh.m_nPatches = largest + 1;
    }
    ~LabelsForCall()
    {
        if (m_keep)
            return;
        for (int t = 0; t < m_mesh.m_nTriangles; ++t)
            m_mesh.m_pTriangles[t].m_label = m_saved[static_cast<std::size_t>(t)];
        m_mesh.m_nPatches = m_patches;
    }
    LabelsForCall(const LabelsForCall&) = delete;
    LabelsForCall& operator=(const LabelsForCall&) = delete;

    // The labels the call leaves in the mesh stay there (the patch count is
    // put back all the same).
    void KeepLabels()
    {
        m_keep = true;
        m_mesh.m_nPatches = m_patches;
    }

private:
    Tri::CTriMesh& m_mesh;
    std::vector<int> m_saved;
    int m_patches;
    bool m_keep = false;
};

inline std::vector<int> LabelsOf(const Tri::CTriMesh& mesh)
{
    std::vector<int> labels(static_cast<std::size_t>(mesh.m_nTriangles));
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        labels[static_cast<std::size_t>(t)] = mesh.m_pTriangles[t].m_label;
    return labels;
}

}  // namespace PyLabels
