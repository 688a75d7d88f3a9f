/*
 * Runs the Co-Segment command over every valid mesh of the workbench. describeModels builds one
 * ModelWork per usable mesh: the patch of every triangle, the chosen descriptor values, and
 * DescribeModel's patch groups (small patches merged). cmdCoSegment then clusters the groups of
 * all models together with CoSegment, and applyParts maps each group's part back to patches and
 * triangles, writes the two label files, sets the labels and records the run in
 * wb.m_coSegmentMemory. patchesOf reads that record on a later run, so a repeated run starts from
 * the earlier patches rather than from the parts.
 */
#include "workbench/CoSegmentCommand.h"

#include "base/Console.h"
#include "base/Progress.h"
#include "coseg/CoSeg.h"
#include "coseg/CoSegmenter.h"
#include "coseg/LabelFileIO.h"
#include "coseg/PatchDescriptors.h"
#include "geometry/TriMesh.h"
#include "io/PathUtil.h"
#include "workbench/FeatureCommandSupport.h"
#include "workbench/TriangleValueSource.h"

#include <new>

namespace {

// The method's settings that are not options (see CoSegmenter.h); chosen on
// generated families with known parts, see bench/bench_cosegment.cpp.
constexpr double kSmallPatchFraction = 0.3;
constexpr double kConvexFactor = 0.2;
constexpr double kSmoothness = 1.0;
constexpr double kAdjacency = 1.0;
constexpr int kOverClustersPerPart = 3;

// One per mesh that survives describeModels; patches is indexed by triangle and holds patch ids,
// which index described.groupOfPatch.
struct ModelWork {
    Tri::CTriMesh* mesh = nullptr;
    std::vector<int> patches;  // patch of every triangle
    DescribedModel described;
};

// Gives "2" for a checked descriptor and "0" otherwise, for the heading line.
const char* onOff(bool on)
{
    return on ? "2" : "0";
}

// The order SDF, AGD, GCurv, CG fixes the order of the value blocks. cmdCoSegment calls this again
// for the block sizes, so both calls must see the same options to agree on the count.
std::vector<CoSegDescriptor> chosenDescriptors(const CoSegmentOptions& o)
{
    std::vector<CoSegDescriptor> chosen;
    if (o.sdf)
        chosen.push_back(CoSegDescriptor::SDF);
    if (o.agd)
        chosen.push_back(CoSegDescriptor::AGD);
    if (o.gcurv)
        chosen.push_back(CoSegDescriptor::GCurv);
    if (o.cg)
        chosen.push_back(CoSegDescriptor::CG);
    return chosen;
}

// The patch of every triangle: the labels, or the patches an earlier run
// replaced when the labels are still the parts it wrote. Empty (after a
// line saying why) when the model has no usable patches.
std::vector<int> patchesOf(Workbench& wb, Tri::CTriMesh& mesh)
{
    std::vector<int> labels(static_cast<std::size_t>(mesh.m_nTriangles));
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        labels[t] = mesh.m_pTriangles[t].m_label;
    // The earlier patches come back only when the labels equal, triangle for triangle, the parts
    // that run wrote and the patch count is unchanged; any other labels are taken as patches
    // themselves.
    const auto remembered = wb.m_coSegmentMemory->models.find(&mesh);
    if (remembered != wb.m_coSegmentMemory->models.end() && remembered->second.parts == labels &&
        remembered->second.patchCount == mesh.m_nPatches)
        return remembered->second.patches;
    if (mesh.m_nPatches <= 0) {
        Console::Say("  - " + mesh.m_fileName + " has no patch information (Load Patch loads an over-segmentation); skipped\n");
        return {};
    }
    // Otherwise the labels are the patch ids, once patchLabelsUsable accepts them.
    if (!patchLabelsUsable(mesh))
        return {};
    return labels;
}

bool writeLabels(Workbench& wb, const std::string& path, const std::vector<int>& values,
                 const std::vector<std::string>& inputs, SegCommandResult& result)
{
    // A refused path writes nothing and returns false; the caller still sets the labels.
    if (SegSupport::RefuseOutput(wb, path, inputs, result))
        return false;
    if (LabelFile::WriteInts(path, values))
        return true;
    LabelFile::PrintWriteError(path);
    result.fail("could not write " + path);
    return false;
}

// Part labels per patch and per triangle, the files, the view.
void applyParts(Workbench& wb, ModelWork& work, const std::vector<int>& groupParts,
                const std::vector<std::string>& inputs, SegCommandResult& result)
{
    Tri::CTriMesh& mesh = *work.mesh;
    const int patchCount = static_cast<int>(work.described.groupOfPatch.size());
    // A patch whose groupOfPatch entry is negative keeps part 0.
    std::vector<int> patchParts(static_cast<std::size_t>(patchCount), 0);  // a patch without triangles: 0
    for (int p = 0; p < patchCount; ++p)
        if (work.described.groupOfPatch[p] >= 0)
            patchParts[p] = groupParts[work.described.groupOfPatch[p]];
    std::vector<int> triangleParts(static_cast<std::size_t>(mesh.m_nTriangles));
    // Example: triangle t in patch 5, patch 5 in group 2, groupParts[2] = 1 gives triangle t part
    // 1.
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        triangleParts[t] = patchParts[work.patches[t]];

    // For a mesh with 12 patches the stem ends in "_12_cs", giving "..._12_cs.txt" (per patch) and
    // "..._12_cs.seg" (per triangle).
    const std::string stem = FeatureSupport::BaseName(mesh) + "_" + std::to_string(mesh.m_nPatches) + "_cs";
    const bool patchFile = writeLabels(wb, stem + ".txt", patchParts, inputs, result);
    const bool triangleFile = writeLabels(wb, stem + ".seg", triangleParts, inputs, result);

    // The labels change whether or not either file was written.
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        mesh.m_pTriangles[t].m_label = triangleParts[t];
    mesh.SetDisplayFlag(kShowLabelColors, true);
    // operator[] creates the entry or overwrites the one from an earlier run, keyed by the mesh's
    // address.
    CoSegmentMemory::Entry& entry = wb.m_coSegmentMemory->models[&mesh];
    entry.patches = work.patches;
    entry.parts = std::move(triangleParts);
    entry.patchCount = mesh.m_nPatches;
    result.modelsChanged = true;

    Console::Say("  - " + mesh.m_fileName + ": " + std::to_string(patchCount) + " patches -> " +
                 (patchFile ? IO::SplitPath(stem).name + ".txt" : std::string("(no patch file)")) + ", " +
                 (triangleFile ? IO::SplitPath(stem).name + ".seg" : std::string("(no triangle file)")) + "\n");
}

bool describeModels(Workbench& wb, const CoSegmentOptions& options, TriangleValueSource& source,
                    std::vector<ModelWork>& works, SegCommandResult& result)
{
    const std::vector<Tri::CTriMesh*> meshes = FeatureSupport::ValidMeshes(wb);
    const std::vector<CoSegDescriptor> chosen = chosenDescriptors(options);
    DescribeParams params;
    params.bins = options.bins;
    params.smallPatchFraction = kSmallPatchFraction;
    params.convexFactor = kConvexFactor;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        Tri::CTriMesh& mesh = *meshes[i];
        Progress::ModelStep step(static_cast<int>(i) + 1, static_cast<int>(meshes.size()), mesh.m_fileName);
        Progress::ThrowIfCancelled();
        FeatureSupport::PrintTitle(mesh);
        ModelWork work;
        work.mesh = &mesh;
        work.patches = patchesOf(wb, mesh);
        // A mesh without patches marks the result failed but the loop goes on with the others.
        if (work.patches.empty()) {
            result.fail(mesh.m_fileName + " has no patches");
            continue;
        }
        std::vector<DescriptorValues> values;
        // Reading stops at the first descriptor without values, so values.size() is then the index
        // of that descriptor in chosen. Example: SDF and AGD read, GCurv missing gives size 2, and
        // chosen[2] names GCurv.
        for (CoSegDescriptor d : chosen) {
            DescriptorValues entry{d, {}};
            if (!source.Values(mesh, d, entry.values))
                break;
            values.push_back(std::move(entry));
        }
        // With no descriptor chosen both sizes are 0 and the mesh is described all the same.
        if (values.size() != chosen.size()) {
            Console::Say("  - " + mesh.m_fileName + " skipped\n");
            result.fail(mesh.m_fileName + ": no " + DescriptorName(chosen[values.size()]) + " values");
            continue;
        }
        work.described = DescribeModel(mesh, mesh.m_fileName, work.patches, mesh.m_nPatches, values, params);
        Console::SayF("  * %d patches, %d after merging small ones\n", mesh.m_nPatches,
                      work.described.model.groups.size());
        works.push_back(std::move(work));
    }
    // True when at least one mesh was described.
    return !works.empty();
}

}  // namespace

int ParsePartCount(const std::string& text)
{
    // The fallback comes from a default CoSegmentOptions: 3 parts and 16 bins.
    return SegSupport::ParsePositiveCount(text, CoSegmentOptions().parts);
}

int ParseBinCount(const std::string& text)
{
    return SegSupport::ParsePositiveCount(text, CoSegmentOptions().bins);
}

SegCommandResult cmdCoSegment(Workbench& wb, const CoSegmentOptions& options)
{
    SegCommandResult result;
    if (!SegSupport::AnyMeshOrSayWhy(wb, result))
        return result;
    Console::SayF(" # coseg: Co-segment into %d parts:\n   SDF = %s, AGD = %s, GCurv = %s, CG = %s, k = %d, values = %s\n",
                  options.parts, onOff(options.sdf), onOff(options.agd), onOff(options.gcurv), onOff(options.cg),
                  options.bins, options.valueFiles ? "files" : "computed");
    // Checked before any model is read, so a bad option changes nothing.
    if (options.parts < 1 || options.parts > kMaxCoSegParts || options.bins < 1 || options.bins > kMaxCoSegBins) {
        const std::string why = "#Parts must lie in 1.." + std::to_string(kMaxCoSegParts) + " and Bins (k) in 1.." +
                                std::to_string(kMaxCoSegBins);
        Console::Say("  $$ ERROR: " + why + "; nothing co-segmented!\n");
        result.fail(why);
        return result;
    }

    try {
        // FilesRead() of this source is later handed to writeLabels as the inputs that
        // RefuseOutput checks.
        std::unique_ptr<TriangleValueSource> source = MakeValueSource(wb, options.valueFiles);
        std::vector<ModelWork> works;
        if (!describeModels(wb, options, *source, works, result)) {
            Console::Say("  $$ ERROR: no model with patches and descriptor values; nothing co-segmented!\n");
            result.fail("no model with patches and descriptor values");
            return result;
        }

        // models keeps the order of works, so groupParts[i] belongs to works[i].
        std::vector<CoSegModel> models;
        int groups = 0;
        for (const ModelWork& work : works) {
            models.push_back(work.described.model);
            groups += work.described.model.groups.size();
        }
        Console::SayF("  * Cluster %d patch groups of %zu models into %d parts ... ", groups, models.size(),
                      options.parts);
        CoSegParams params;
        params.parts = options.parts;
        params.smoothness = kSmoothness;
        params.adjacency = kAdjacency;
        // Example: 4 parts ask for 12 over-clusters.
        params.overClusters = kOverClustersPerPart * options.parts;
        CoSegResult segmented;
        std::string why;
        // The labels are untouched up to here, so a failed clustering leaves every model as it
        // was.
        if (!CoSegment(models, DescriptorBlockSizes(static_cast<int>(chosenDescriptors(options).size()), options.bins),
                       params, segmented, why)) {
            Console::Say("\n  $$ ERROR: " + why + "; nothing co-segmented!\n");
            result.fail(why);
            return result;
        }
        Console::Say("finished!\n   patch groups per part:");
        for (int size : segmented.partSizes)
            Console::SayF(" %d", size);
        Console::Say("\n");

        for (std::size_t i = 0; i < works.size(); ++i)
            applyParts(wb, works[i], segmented.groupParts[i], source->FilesRead(), result);
    } catch (const Progress::Cancelled&) {
        Console::Say("\n  $$ co-segmentation cancelled; nothing changed.\n");
        result.fail("cancelled");
        return result;
    } catch (const std::bad_alloc&) {
        Console::Say("\n  $$ ERROR: Not enough memory! nothing co-segmented.\n");
        result.fail("not enough memory to co-segment");
        return result;
    }
    Console::Say(" # co-segmentation is finished!\n\n");
    return result;
}
