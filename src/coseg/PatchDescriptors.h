#pragma once
// Per-patch descriptors for co-segmentation, built the way the patch
// histogram files are: each per-triangle value list is normalised over the
// model (log normalisation for shape diameter and geodesic distance,
// clamping to +-0.1 then min-max for Gaussian curvature, min-max for the
// conformal factor), binned into k bins per patch group and, unlike the
// files' counts, scaled to unit sum, so that groups of any size compare. The
// LPS block (linear, planar, spherical) of a group already sums to 1.
//
// Every function here is pure: it reads the mesh and the values and returns
// rows, one per group of the PatchGraph, in group order.

#include "coseg/CoSegmenter.h"
#include "coseg/PatchGraph.h"

#include <string>
#include <vector>

namespace Tri {
class CTriMesh;
}

// The per-triangle descriptors co-segmentation can use, in the order their
// blocks appear in a descriptor.
enum class CoSegDescriptor { SDF, AGD, GCurv, CG };

// "SDF", "AGD", "GCurv", "CG".
const char* DescriptorName(CoSegDescriptor descriptor);
// The value file suffix: ".sdf.txt", ".agd.txt", ".gcurv.txt", ".cg.txt".
const char* DescriptorFileSuffix(CoSegDescriptor descriptor);

// The descriptor's normalisation over one model's values (in place).
void NormaliseForHistogram(CoSegDescriptor descriptor, std::vector<float>& values);

// Per group, the k-bin histogram of its triangles' normalised values
// (CCoSeg::histBinIndex), divided by the group's triangle count.
std::vector<std::vector<double>> HistogramRows(const std::vector<float>& normalised, const PatchGraph& groups, int k);

// Per group, its LPS row (CCoSeg::lpsOfTriangles).
std::vector<std::vector<double>> LpsRows(const Tri::CTriMesh& mesh, const PatchGraph& groups);

// One model's values of one descriptor, one per triangle.
struct DescriptorValues {
    CoSegDescriptor descriptor;
    std::vector<float> values;
};

struct DescribeParams {
    int bins = 16;
    // Patches below this fraction of the model's mean patch area are merged
    // into a neighbour before anything is described.
    double smallPatchFraction = 0.3;
    double convexFactor = 0.2;  // see PatchGraph.h
};

// A model ready for CoSegment, and which group each of its patches fell in
// (-1 for a patch without triangles).
struct DescribedModel {
    CoSegModel model;
    std::vector<int> groupOfPatch;
};

// Builds the patch graph of `patchOf` (patch of every triangle, each in
// [0, patchCount)), merges small patches, and describes every group: one
// histogram block per entry of `values` (normalised here, on a copy), then
// the LPS block.
DescribedModel DescribeModel(const Tri::CTriMesh& mesh, const std::string& name, const std::vector<int>& patchOf,
                             int patchCount, const std::vector<DescriptorValues>& values, const DescribeParams& params);

// The block lengths of such descriptors: `histograms` times the bin count,
// then 3 for LPS.
std::vector<int> DescriptorBlockSizes(int histograms, int bins);
