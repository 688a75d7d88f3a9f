#pragma once
// CResultMapper: transfers a segmentation from a (simplified) source model to
// its original model, triangle by triangle.
//
// Every original triangle gets four sample points (its centroid and the
// midpoints between the centroid and each corner); each sample is matched to
// a source triangle (CSampleMatcher) and takes its label; the four votes give
// the triangle's label (the most frequent, the first met at equal counts).
// Ten smoothing passes and the removal of tiny isolated parts clean the
// result. Labels travel as floats holding integer values and are compared
// for exact equality. Missing neighbours (open boundaries) are skipped.
//
// Both meshes must outlive the mapper; neither is changed.

#include "base/Vector3.h"

#include <vector>

namespace Tri {
class CTriMesh;
}

class CResultMapper {
public:
    // Parts of at most this share of the original's total area are tiny.
    static constexpr double kTinyPartShare = 0.005;
    static constexpr int kSmoothingPasses = 10;

    CResultMapper(const Tri::CTriMesh& original, const Tri::CTriMesh& source);

    // Copies one label per source triangle; prints "target data = <size>".
    void setSourceLabels(const std::vector<float>& labels);
    // Threads of the nearest-neighbour queries; <= 0 (the default) means one
    // per core. The result does not depend on it.
    void setThreadCount(int threads) { m_threads = threads; }

    // The labels of the original's triangles, in triangle order, with the
    // console lines of each step. False, with `labels` empty, when the source
    // labels are not one per source triangle.
    bool mapLabels(std::vector<float>& labels);
    const std::vector<float>& vfDstLabel() const { return m_dstLabels; }

    // The steps of mapLabels, for tests and timing.

    // Appends the centroid c = (p0 + p1 + p2) * 0.333333 and, for each
    // corner, 0.5 c + 0.5 pk.
    static void sampleTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2, std::vector<Vector3>& out);
    // The four samples of every original triangle, triangle by triangle.
    std::vector<Vector3> sampleOriginal() const;
    // The source triangles' centroids.
    std::vector<Vector3> sourceCentroids() const;
    // match[b] = source triangle of sample b (see CSampleMatcher).
    static void matchSamples(const std::vector<Vector3>& sources, const std::vector<Vector3>& samples,
                             std::vector<int>& matches, int threads = 0);
    // One label per original triangle from the matches of its four samples.
    std::vector<float> voteLabels(const std::vector<int>& matches) const;
    // kSmoothingPasses passes in triangle order, in place: a triangle whose
    // neighbours 0 and 1 agree takes their label, else 1 and 2, else 0 and 2.
    void smoothLabels(std::vector<float>& labels) const;
    // Gives every connected part of one label whose area is at most
    // kTinyPartShare of the total the first non-zero label that differs from
    // its own among its triangles' neighbours (0 when there is none).
    void removeTinyParts(std::vector<float>& labels) const;

    // The label of the first sample among the most frequent ones.
    static float vote(const float (&labels)[4]);

private:
    const Tri::CTriMesh& m_original;
    const Tri::CTriMesh& m_source;
    std::vector<float> m_srcLabels;  // vfSrcLabel
    std::vector<float> m_dstLabels;  // vfDstLabel
    int m_threads = 0;
};
