/*
 * Describes one model's patch groups for co-segmentation. DescribeModel builds the patch graph and
 * merges small patches into groups. It then gives each group one normalised histogram block per
 * descriptor value list, in the order given, followed by a three-value LPS block. DescriptorName
 * and DescriptorFileSuffix map the enum to a display name and a file suffix. DescriptorBlockSizes
 * gives the block lengths that this layout produces.
 */
#include "coseg/PatchDescriptors.h"

#include "coseg/CoSeg.h"
#include "geometry/TriMesh.h"

const char* DescriptorName(CoSegDescriptor descriptor)
{
    switch (descriptor) {
    case CoSegDescriptor::SDF:
        return "SDF";
    case CoSegDescriptor::AGD:
        return "AGD";
    case CoSegDescriptor::GCurv:
        return "GCurv";
    case CoSegDescriptor::CG:
        return "CG";
    }
    // Reached only for a value outside the enum's named cases.
    return "";
}

const char* DescriptorFileSuffix(CoSegDescriptor descriptor)
{
    switch (descriptor) {
    case CoSegDescriptor::SDF:
        return ".sdf.txt";
    case CoSegDescriptor::AGD:
        return ".agd.txt";
    case CoSegDescriptor::GCurv:
        return ".gcurv.txt";
    case CoSegDescriptor::CG:
        return ".cg.txt";
    }
    return "";
}

void NormaliseForHistogram(CoSegDescriptor descriptor, std::vector<float>& values)
{
    switch (descriptor) {
    case CoSegDescriptor::SDF:
    case CoSegDescriptor::AGD:
        // SDF and AGD share CCoSeg's log normalisation.
        CCoSeg::normalizeLog(values);
        break;
    case CoSegDescriptor::GCurv:
        CCoSeg::clampCurvature(values);
        CCoSeg::normalizeMinMax(values);
        break;
    case CoSegDescriptor::CG:
        CCoSeg::normalizeMinMax(values);
        break;
    }
}

std::vector<std::vector<double>> HistogramRows(const std::vector<float>& normalised, const PatchGraph& groups, int k)
{
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(groups.size()), std::vector<double>(k, 0.0));
    for (int g = 0; g < groups.size(); ++g) {
        const std::vector<int>& tris = groups.triangles[g];
        for (int t : tris)
            rows[g][CCoSeg::histBinIndex(k, normalised[t])] += 1.0;
        // An empty group keeps an all-zero row instead of dividing by zero; for example, a group
        // of 4 triangles with 3 in bin 0 gets 0.75 there.
        if (!tris.empty())
            for (double& bin : rows[g])
                bin /= static_cast<double>(tris.size());
    }
    return rows;
}

std::vector<std::vector<double>> LpsRows(const Tri::CTriMesh& mesh, const PatchGraph& groups)
{
    std::vector<std::vector<double>> rows;
    for (int g = 0; g < groups.size(); ++g) {
        // LPS rows come in group order, matching the histogram rows.
        const std::array<float, 3> lps = CCoSeg::lpsOfTriangles(mesh, groups.triangles[g]);
        rows.emplace_back(lps.begin(), lps.end());
    }
    return rows;
}

DescribedModel DescribeModel(const Tri::CTriMesh& mesh, const std::string& name, const std::vector<int>& patchOf,
                             int patchCount, const std::vector<DescriptorValues>& values, const DescribeParams& params)
{
    const PatchGraph patches = BuildPatchGraph(mesh, patchOf, patchCount, params.convexFactor);
    int used = 0;
    double total = 0.0;
    for (int p = 0; p < patches.size(); ++p)
        if (!patches.triangles[p].empty()) {
            ++used;
            total += patches.areas[p];
        }
    int groupCount = 0;
    DescribedModel out;
    // The threshold is the fraction times the mean area of the non-empty patches; for example, 0.3
    // * 120 / 4 = 9. With no used patches it is 0, so nothing merges.
    out.groupOfPatch = GroupSmallPatches(patches, used ? params.smallPatchFraction * total / used : 0.0, groupCount);
    out.model.name = name;
    out.model.groups = GroupGraph(patches, out.groupOfPatch, groupCount);
    // append indexes every block by group, so each block needs groupCount rows; HistogramRows and
    // LpsRows give that by iterating over out.model.groups.
    out.model.descriptors.assign(static_cast<std::size_t>(groupCount), {});
    auto append = [&](const std::vector<std::vector<double>>& block) {
        for (int g = 0; g < groupCount; ++g)
            out.model.descriptors[g].insert(out.model.descriptors[g].end(), block[g].begin(), block[g].end());
    };
    for (const DescriptorValues& entry : values) {
        // Normalising a copy leaves the caller's values unchanged.
        std::vector<float> normalised = entry.values;
        NormaliseForHistogram(entry.descriptor, normalised);
        append(HistogramRows(normalised, out.model.groups, params.bins));
    }
    append(LpsRows(mesh, out.model.groups));
    return out;
}

std::vector<int> DescriptorBlockSizes(int histograms, int bins)
{
    std::vector<int> sizes(static_cast<std::size_t>(histograms), bins);
    // For example, 2 histograms of 16 bins give {16, 16, 3}.
    sizes.push_back(3);
    return sizes;
}
