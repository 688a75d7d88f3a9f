// CCoSeg's geodesic features: average geodesic distance and standard shape
// context of every triangle, from one all-pairs Dijkstra distance matrix.
#include "coseg/CoSeg.h"

#include "coseg/GeodesicFeatures.h"
#include "geometry/TriMesh.h"
#include "io/PathUtil.h"
#include "coseg/GeodesicDist.h"

#include <chrono>
#include <cstdio>
#include <new>

namespace {

using Clock = std::chrono::steady_clock;

// Whole seconds of wall time: the work runs on several threads, so the
// process's processor time would overstate it.
long secondsSince(Clock::time_point start)
{
    // The cast truncates, so a run of 1.9 s prints as 1; the timings below are whole seconds only.
    return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count());
}

void reportNoMemory(const Tri::CTriMesh& mesh)
{
    // This one message serves both the size check made before allocating and every std::bad_alloc
    // caught later, so a failure from either looks the same on the console.
    std::printf("  $$ ERROR: not enough memory for the distance matrix of %s!\n", mesh.m_fileName.c_str());
    std::fflush(stdout);
}

// The lower-triangle Dijkstra distance matrix of the mesh. Checked against
// the memory the machine has before anything is allocated: at 50k vertices
// it takes 5 GB.
bool buildDistanceMatrix(Tri::CTriMesh* mesh, GeoFeatures::DistanceMatrix& distances)
{
    // Emptying first means that on every failing path the caller gets no distances, not entries
    // left from an earlier mesh.
    distances.clear();
    // The estimate depends only on the vertex count, so a mesh that cannot fit is refused before
    // the geodesic mesh is even set up.
    if (!GeoFeatures::DistanceMatrixFits(static_cast<std::size_t>(mesh->m_nVertices),
                                         GeoFeatures::AvailableMemoryBytes())) {
        reportNoMemory(*mesh);
        return false;
    }
    try {
        CGeodesicDist geodesics(mesh);
        geodesics.SetAlgorithmType(1);
        // A non-zero Init is a mesh problem, not a memory one: it returns at once with its own
        // message and skips the release below, since nothing was built.
        if (geodesics.Init() != 0) {
            std::printf("  $$ ERROR: %s: no geodesic mesh can be built from it!\n", mesh->m_fileName.c_str());
            std::fflush(stdout);
            return false;
        }
        // Any non-zero result from the build falls through to the same release and memory message
        // as a caught std::bad_alloc.
        if (geodesics.BuildGeoDistMatrix(distances) == 0)
            return true;
    } catch (const std::bad_alloc&) {
    }
    // Swapping with an empty matrix gives back its capacity, which clear() alone would keep.
    GeoFeatures::DistanceMatrix().swap(distances);
    reportNoMemory(*mesh);
    return false;
}

bool shapeContext(const Tri::CTriMesh& mesh, const GeoFeatures::DistanceMatrix& distances, int radial, int angular,
                  std::vector<std::vector<float>>& sc)
{
    // Rows are gathered in a local first, so on failure sc keeps exactly what it held before the
    // call.
    std::vector<std::vector<float>> rows;
    if (!GeoFeatures::ShapeContextRows(distances, GeoFeatures::CornersOf(mesh), GeoFeatures::NormalsOf(mesh), radial,
                                       angular, rows)) {
        std::printf("  $$ ERROR: not enough memory for the shape context of %s!\n", mesh.m_fileName.c_str());
        std::fflush(stdout);
        return false;
    }
    // Rows are appended: sc may already hold rows from earlier meshes, and those stay ahead of
    // this mesh's rows.
    sc.insert(sc.end(), rows.begin(), rows.end());
    return true;
}

int computeAGD(Tri::CTriMesh* mesh, std::vector<float>& agd, bool writeFile)
{
    std::printf("  * Calculate Feature AGD ... \n");
    std::fflush(stdout);
    const Clock::time_point start = Clock::now();
    GeoFeatures::DistanceMatrix distances;
    if (!buildDistanceMatrix(mesh, distances))
        return 0;
    // Distances are averaged per vertex first, then each triangle takes the average over its
    // corners.
    const std::vector<float> values =
        GeoFeatures::TriangleAverages(GeoFeatures::VertexAverageDistances(distances), GeoFeatures::CornersOf(*mesh));
    // The matrix is released before the file is written, so its memory is not held during the
    // output.
    GeoFeatures::DistanceMatrix().swap(distances);
    agd.insert(agd.end(), values.begin(), values.end());

    if (writeFile) {
        const IO::PathParts parts = IO::SplitPath(mesh->m_filePath);
        // The whole agd vector is written, including any values it held before this call. The
        // return value stays 1 whatever the save does.
        CCoSeg::saveFeatureValues(agd, parts.folder + parts.name + ".agd.txt");
    }
    std::printf("time = %ld\n", secondsSince(start));
    std::fflush(stdout);
    return 1;
}

// One distance matrix feeds both features, so the costly all-pairs build runs only once.
int computeAGDAndStdSC(Tri::CTriMesh* mesh, std::vector<float>& agd, int radial, int angular,
                       std::vector<std::vector<float>>& sc)
{
    std::printf("  * Calculate geodesic distance matrix ... \n");
    std::fflush(stdout);
    Clock::time_point start = Clock::now();
    GeoFeatures::DistanceMatrix distances;
    if (!buildDistanceMatrix(mesh, distances))
        return 0;
    std::printf("  - matrix time = %ld\n", secondsSince(start));

    std::printf("  * Calculate Feature AGD ... \n");
    std::fflush(stdout);
    start = Clock::now();
    const std::vector<float> values =
        GeoFeatures::TriangleAverages(GeoFeatures::VertexAverageDistances(distances), GeoFeatures::CornersOf(*mesh));
    // AGD is appended before the shape context is tried, so if that step fails, agd keeps this
    // mesh's values even though the return is 0.
    agd.insert(agd.end(), values.begin(), values.end());
    std::printf("  - agd time = %ld\n", secondsSince(start));

    std::printf("  * Calculate Feature StdSC ... \n");
    std::fflush(stdout);
    start = Clock::now();
    const bool ok = shapeContext(*mesh, distances, radial, angular, sc);
    std::printf("  - sc time = %ld\n", secondsSince(start));
    std::fflush(stdout);
    return ok ? 1 : 0;
}

}  // namespace

int CCoSeg::calcFeatureAGD(Tri::CTriMesh* mesh, std::vector<float>& agd)
{
    // This catches allocations that fail outside buildDistanceMatrix's own guard, such as the
    // averages or the appended vector, and turns them into a 0 return.
    try {
        return computeAGD(mesh, agd, /*writeFile=*/true);
    } catch (const std::bad_alloc&) {
        reportNoMemory(*mesh);
        return 0;
    }
}

int CCoSeg::calcFeatureAGDValues(Tri::CTriMesh* mesh, std::vector<float>& agd)
{
    try {
        return computeAGD(mesh, agd, /*writeFile=*/false);
    } catch (const std::bad_alloc&) {
        reportNoMemory(*mesh);
        return 0;
    }
}

int CCoSeg::calcFeatureAGDAndStdSC(Tri::CTriMesh* mesh, std::vector<float>& agd, int radial, int angular,
                                   std::vector<std::vector<float>>& sc)
{
    try {
        return computeAGDAndStdSC(mesh, agd, radial, angular, sc);
    } catch (const std::bad_alloc&) {
        reportNoMemory(*mesh);
        return 0;
    }
}

int CCoSeg::calcFeatureStdSC(Tri::CTriMesh* mesh, std::vector<std::vector<float>>& sc, int radial, int angular)
{
    try {
        GeoFeatures::DistanceMatrix distances;
        if (!buildDistanceMatrix(mesh, distances))
            return 0;
        // The matrix is a local, so it is freed on return, whether the shape context succeeded or
        // not.
        return shapeContext(*mesh, distances, radial, angular, sc) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        reportNoMemory(*mesh);
        return 0;
    }
}

int CCoSeg::calcFeatureMatrix_StdSC(Tri::CTriMesh* mesh, std::vector<std::vector<float>>& sc, int radial,
                                    int angular)
{
    std::printf("  * Feature Matrix: Std. SC - Standard Shape Context\n");
    std::fflush(stdout);
    const Clock::time_point start = Clock::now();
    // The printed time includes building the distance matrix, not only the shape context.
    const int ok = calcFeatureStdSC(mesh, sc, radial, angular);
    std::printf("time = %ld\n", secondsSince(start));
    std::fflush(stdout);
    return ok;
}
