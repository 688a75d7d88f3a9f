#pragma once
// CCoSeg: the co-segmentation engine. It keeps no state between calls; every
// operation takes the mesh and the paths it works on. Labels live in the
// triangles' m_label (patch or segment index, -1 = none) and the patch count
// of the last loaded over-segmentation in the mesh's m_nPatches.
//
// Operations that index tables by label first check that every label lies
// in the table's range; when one does not they print why and change nothing.
// Neighbours missing across open boundaries (-1) are skipped everywhere.

#include <array>
#include <cstddef>
#include <string>
#include <utility>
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
    // Writes the labels as a patch file, only when it can be loaded again:
    // the model has patches (m_nPatches > 0) and every label is a patch index
    // loadOverSeg takes. Otherwise nothing is written; the console says why.
    bool saveOverSeg(Tri::CTriMesh* mesh, const std::string& path);
    // Patch segmentation file: one segment label per patch. Each triangle's
    // patch label l becomes value l. A file whose length is not m_nPatches,
    // triangle labels outside 0..m_nPatches-1, or a segment label that is
    // negative or beyond LabelFile::LargestAllowedLabel (Save could not
    // write it as a patch file) change nothing; the console says why.
    // Returns whether the labels were replaced.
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
    // The pairs those files hold: every (smaller, larger) pair of different
    // labels meeting across an edge with two triangles, ascending, each once.
    static std::vector<std::pair<int, int>> segGraphPairs(const Tri::CTriMesh& mesh);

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

    // ---- Feature value files and normalisations (CoSegFeatureValues.cpp) ----
    // A value list holds one float per triangle (or per vertex); a feature
    // matrix one row per patch.

    // Prints "  * Load features ... ", appends every number of the file (read
    // as "%f" until the end or the first non-number) and prints "finished!".
    // Reads at most maxValues + 1 values (callers pass the count they expect,
    // so a longer file still shows as too long) and refuses, with a message
    // naming the file, a file it cannot open or one longer than maxValues
    // values can be. Returns false in those cases; the list may then hold
    // what was read before.
    static bool loadFeatureValues(const std::string& path, std::vector<float>& values,
                                  std::size_t maxValues = kMaxFeatureValues);
    // The same for a file that belongs to a model of expectedValues values
    // (one per triangle or vertex): every number is read, however many the
    // file holds, as long as it is no larger than such a file can validly be
    // (the caller compares the count and says so).
    static bool loadAllFeatureValues(const std::string& path, std::vector<float>& values, std::size_t expectedValues);
    // One "%f\n" line per value. False (and a message) when it cannot be written.
    static bool saveFeatureValues(const std::vector<float>& values, const std::string& path);
    // Prints "  * Save Feature Matrix ... ", writes every value of every row
    // as "%f" separated by single blanks on one line without a line break
    // (no rows: an empty file), prints "finished!".
    static bool saveFeatureMatrix(const std::vector<std::vector<float>>& matrix, const std::string& path);

    // v <- (v - min) / (max - min), the search for min and max starting from
    // 100000 and -100000.
    static void normalizeMinMax(std::vector<float>& values);
    // v <- ln(4 (v - min) / (max - min) + 1) / ln 5, min and max as above.
    static void normalizeLog(std::vector<float>& values);
    // v <- (v - mean) / sigma in single precision, sigma the population
    // standard deviation.
    static void standardizeValues(std::vector<float>& values);
    // The histogram bin of a value normalised to [0, 1]: k v truncated
    // toward zero, k - 1 for v = 1; values outside [0, 1] (and NaN) fall
    // into the nearest end bin.
    static int histBinIndex(int k, float v);

    // ---- Patch histograms of per-triangle values (CoSegFeatureMatrices.cpp) ----
    // Each needs patch information (m_nPatches > 0, every label in
    // 0..m_nPatches-1) and returns 1 with m_nPatches rows of k counts, or 0
    // with no rows.

    // Row j counts the values of patch j's triangles by histBinIndex(k, v).
    // A list shorter than m_nTriangles (or no patches) prints the "Wrong!"
    // line and gives 0; a longer one prints it and uses the first values.
    int calcScalarFeatureHistogramMatrix(Tri::CTriMesh* mesh, const std::vector<float>& values,
                                         std::vector<std::vector<float>>& matrix, int k);
    // The histogram after a preprocessing of the list (in place): log
    // normalisation (SDF, AGD), clamping to [-0.1, 0.1] then min-max (GCurv),
    // min-max (CG, UR).
    int calcFeatureMatrix_SDF(Tri::CTriMesh* mesh, std::vector<float>& values,
                              std::vector<std::vector<float>>& matrix, int k);
    int calcFeatureMatrix_AGD(Tri::CTriMesh* mesh, std::vector<float>& values,
                              std::vector<std::vector<float>>& matrix, int k);
    int calcFeatureMatrix_GCurv(Tri::CTriMesh* mesh, std::vector<float>& values,
                                std::vector<std::vector<float>>& matrix, int k);
    // The curvature histogram's first step: every value clamped to
    // [-0.1, 0.1] (compared in double).
    static void clampCurvature(std::vector<float>& values);
    int calcFeatureMatrix_CGHist(Tri::CTriMesh* mesh, std::vector<float>& values,
                                 std::vector<std::vector<float>>& matrix, int k);
    int calcFeatureMatrix_URHist(Tri::CTriMesh* mesh, std::vector<float>& values,
                                 std::vector<std::vector<float>>& matrix, int k);

    // Minimal rule file (CoSegMinimalRule.cpp): for each pair of adjacent
    // patches p < q, "%d %d %f\n" with the mean absolute standardised vertex
    // value along their shared edges, min-max scaled to [0, 1] over the pairs.
    // `vertexValues` (one per vertex) is standardised in place. Refuses (0, no
    // file, a message naming the model) a list shorter than m_nVertices or
    // labels outside 0..m_nPatches-1; 0 also when the file cannot be written.
    int calcMinimalRuleGraph(Tri::CTriMesh* mesh, std::vector<float>& vertexValues, const std::string& path);

    // ---- Value display (CoSegFeatureDisplay.cpp) ----

    // Reads one value per triangle from `path`; when the count is
    // m_nTriangles, standardises them (if asked), min-max normalises them and
    // stores them in the triangles' m_value. Otherwise prints the "Load
    // Features FAIL!" line and changes nothing. Returns whether they were stored.
    bool loadTriFeature(Tri::CTriMesh* mesh, const std::string& path, bool standardize);
    // The same per vertex, preprocessed by style: 0 none, 1 standardise,
    // 2 min-max, 3 log normalisation.
    bool loadVrtFeature(Tri::CTriMesh* mesh, const std::string& path, int style);

    // ---- Geodesic features: AGD and shape context (CoSegGeodesicFeatures.cpp) ----
    // Each builds the all-pairs vertex distance matrix (Dijkstra) of the mesh.
    // When the machine lacks the memory for it they print "  $$ ERROR: not
    // enough memory for the distance matrix of <model>!" and return 0.

    // Per-triangle average geodesic distance; also written to the model's
    // path with ".agd.txt" in place of its extension. Returns 1 on success.
    int calcFeatureAGD(Tri::CTriMesh* mesh, std::vector<float>& agd);
    // The same values and console lines, without writing any file (for
    // front ends that keep the values in memory).
    int calcFeatureAGDValues(Tri::CTriMesh* mesh, std::vector<float>& agd);
    // F rows of radial x angular shape-context counts (see
    // GeoFeatures::ShapeContextRows); the _StdSC form adds its heading and time.
    int calcFeatureStdSC(Tri::CTriMesh* mesh, std::vector<std::vector<float>>& sc, int radial, int angular);
    int calcFeatureMatrix_StdSC(Tri::CTriMesh* mesh, std::vector<std::vector<float>>& sc, int radial,
                                int angular);
    // Both from one distance matrix, with the time of each phase.
    int calcFeatureAGDAndStdSC(Tri::CTriMesh* mesh, std::vector<float>& agd, int radial, int angular,
                               std::vector<std::vector<float>>& sc);

    // Bound for value files whose expected length is not known: far more
    // than any model this program can load has triangles.
    static constexpr std::size_t kMaxFeatureValues = std::size_t(1) << 27;

    // ---- Local shape: LPS, up-right, axis edits (CoSegLocalShape.cpp) ----
    // and the conformal factor (CoSegConformalFactor.cpp).

    // Prints "  * Feature Matrix: LPS - Linear Planar Sphere" and runs
    // calcFeatureLPS; without patch information prints the error and
    // returns 0.
    int calcFeatureMatrix_LPS(Tri::CTriMesh* mesh, std::vector<std::vector<float>>& matrix);
    // One row (linear, planar, spherical) per patch from the eigenvalues
    // l1 >= l2 >= l3 of the scatter of the patch's triangle centres:
    // ((l1 - l2)/S, 2 (l2 - l3)/S, 3 l3/S), S = l1 + l2 + l3, entries below
    // 1e-6 set to 0. A patch of fewer than two triangles, or whose centres
    // all coincide (S = 0), gets (0, 0, 0). Returns 0 (no rows, a message)
    // without patch information or with a label outside the patches.
    int calcFeatureLPS(Tri::CTriMesh* mesh, std::vector<std::vector<float>>& matrix);
    // The LPS row of one set of triangles (a patch, or patches merged).
    static std::array<float, 3> lpsOfTriangles(const Tri::CTriMesh& mesh, const std::vector<int>& triangles);
    // Up-right value per triangle, in [0, 1]: the mean over its corners of
    // the geodesic (Dijkstra) distance to the nearest base vertex (lowest
    // 5 % of the extent along `axis`, 0 x, 1 y, 2 z), min-max normalised.
    // A vertex no base vertex reaches keeps 100000; triangles with such a
    // corner take the top value 1 and the others are normalised over the
    // reached ones alone. Returns 0 (a message) for a bad axis or a mesh
    // the geodesic engine refuses.
    int calcFeatureUR(Tri::CTriMesh* mesh, int axis, std::vector<float>& values);
    // Swaps coordinates `from` and `to` of every vertex position; negates
    // coordinate `axis` of every vertex position; swaps corners 1 and 2 of
    // every triangle. Normals, box, centres, edges and neighbour lists keep
    // their values (a later load rebuilds them). Axes outside 0..2 change
    // nothing.
    void changeAxis(Tri::CTriMesh* mesh, int from, int to);
    void reverseAxis(Tri::CTriMesh* mesh, int axis);
    void changeOrient(Tri::CTriMesh* mesh);
    // Per-triangle conformal factor (mean of the corners' normalised phi,
    // see ConformalFactor.h). Returns 0, with a message naming the model,
    // when the system cannot be solved or memory runs out; `values` is then
    // left empty.
    int calcFeatureCG(Tri::CTriMesh* mesh, std::vector<float>& values);
};

// True when every label of the mesh lies in 0..count-1; otherwise prints
// "  $$ ERROR: ..." naming the first offending label and returns false.
bool labelsWithinPatchCount(const Tri::CTriMesh& mesh, int count);
// The check of the feature operations: true when every label lies in
// 0..m_nPatches-1, otherwise prints "  $$ ERROR: <model>: triangle <t>
// carries label <l>, outside its <n> patches; nothing calculated!".
bool patchLabelsUsable(const Tri::CTriMesh& mesh);
