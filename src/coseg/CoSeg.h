#pragma once
// CCoSeg: the co-segmentation engine. It keeps no state between calls; every
// operation takes the mesh and the paths it works on. Labels live in the
// triangles' m_label (patch or segment index, -1 = none) and the patch count
// of the last loaded over-segmentation in the mesh's m_nPatches.
//
// Operations that index tables by label first check that every label lies
// in the table's range; when one does not they print why and change nothing.
// Neighbours missing across open boundaries (-1) are skipped everywhere.

#include <string>
#include <vector>

namespace Tri {
class CTriMesh;
}

class CCoSeg {
public:
    // ---- Segmentation records and files (CoSegFiles.cpp) ----

    // Display switch 7 off, every label -1; m_nPatches is kept.
    void clearPatchIdx(Tri::CTriMesh* mesh);
    // Over-segmentation file: one patch index per triangle. On success the
    // labels take the values, m_nPatches = largest + 1, switch 7 goes on.
    // A file of another length, with a negative index or one beyond
    // LabelFile::LargestAllowedLabel changes nothing; the console says why.
    bool loadOverSeg(Tri::CTriMesh* mesh, const std::string& path);
    bool saveOverSeg(Tri::CTriMesh* mesh, const std::string& path);
    // Patch segmentation file: one segment label per patch. Each triangle's
    // patch label l becomes value l. A file whose length is not m_nPatches,
    // or labels outside 0..m_nPatches-1, change nothing; the console says
    // why. Returns whether the labels were replaced.
    bool loadPatchSeg(Tri::CTriMesh* mesh, const std::string& path);
    // Triangle segmentation file: one number per triangle, truncated toward
    // zero. A file of another length changes nothing; the console says why.
    // Returns whether the labels were replaced.
    bool loadTriSeg(Tri::CTriMesh* mesh, const std::string& path);
    bool saveTriSeg(Tri::CTriMesh* mesh, const std::string& path);
    // Patch-to-segment file: for each patch p of the patch file, the segment
    // value of the first triangle of p. Both inputs belong to a model of
    // nTriangles triangles (which bounds how much of them is read). Returns
    // whether it was written.
    bool convertPatchIdxToSegIdx(const std::string& patchFile, const std::string& triSegFile,
                                 const std::string& outputFile, int nTriangles);

    // ---- Label regions (CoSegRegions.cpp) ----

    // Merges patches smaller than 0.004 of the total area, smallest first,
    // into their smallest neighbour, keeping labels contiguous. Labels that
    // no triangle carries are dropped first (the rest keep their order), so
    // m_nPatches counts the patches that exist.
    void mergeTinyPatches(Tri::CTriMesh* mesh);
    // Gives every connected region of equal label its own label 0, 1, ...
    // in the order of its lowest triangle index.
    void adjustPartIdx(Tri::CTriMesh* mesh);
    // The labels adjustPartIdx would give, without touching the mesh.
    static std::vector<int> connectedRegionLabels(const Tri::CTriMesh& mesh, int* regionCount = nullptr);

    // ---- Segment graphs (CoSegGraph.cpp) ----

    // One "%d %d\n" line per pair of labels meeting across an edge, smaller
    // first, pairs ascending. saveSegGraph takes labels 0..m_nPatches-1, or
    // up to the largest label when that is larger (regions of a triangle
    // segmentation); saveSegGraphOfLabels prints the largest label first and
    // takes every label 0..largest. A negative label (after a failed load)
    // or a huge one writes nothing.
    bool saveSegGraph(Tri::CTriMesh* mesh, const std::string& path);
    bool saveSegGraphOfLabels(Tri::CTriMesh* mesh, const std::string& path);

    // ---- Learning labels and model names (CoSegLabelFiles.cpp) ----

    // For each label 0..largest: "label = %d\n", the 1-based indices of its
    // triangles as "%d " each, "\n".
    bool saveLearningLabel(const Tri::CTriMesh* mesh, const std::string& path);
    struct ModelNameEntry {
        std::string fileName;
        int nPatches;
    };
    // One "%s\t%d\n" line per entry.
    bool saveModelNames(const std::vector<ModelNameEntry>& entries, const std::string& path);
};

// True when every label of the mesh lies in 0..count-1; otherwise prints
// "  $$ ERROR: ..." naming the first offending label and returns false.
bool labelsWithinPatchCount(const Tri::CTriMesh& mesh, int count);
