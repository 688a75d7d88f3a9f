#pragma once
// CGeodesicDist: geodesic distance matrices between the vertices of a
// Tri::CTriMesh. Init builds the engine's own mesh and the selected algorithm
// (0 exact, 1 Dijkstra, 2 subdivision); BuildGeoDistMatrix then fills one of
// four matrices. Unreached distances are 1e100 (positive infinity in the
// float matrix). Rows are independent propagations and are computed on all
// cores, each worker with an algorithm object of its own over the shared
// mesh; the result does not depend on the number of workers.

#include "numerics/GeodesicAlgorithmBase.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace Tri {
class CTriMesh;
}
namespace Progress {
class Task;
}
namespace geodesic {
class GeoMesh;
class GeodesicAlgorithmExact;
class GeodesicAlgorithmDijkstra;
class GeodesicAlgorithmSubdivision;
}  // namespace geodesic

class CGeodesicDist {
public:
    // Selects form 4 (all pairs of a vertex set) of BuildGeoDistMatrix.
    struct Pairwise {};

    explicit CGeodesicDist(Tri::CTriMesh* mesh);
    ~CGeodesicDist();
    CGeodesicDist(const CGeodesicDist&) = delete;
    CGeodesicDist& operator=(const CGeodesicDist&) = delete;

    // Takes effect at the next Init.
    void SetAlgorithmType(int type) { m_nAlgorithmType = type; }

    // Builds the mesh and the algorithm. -1 without a mesh or when the mesh
    // cannot be used (a face index out of range, a face naming one vertex
    // twice, three or more faces on one vertex pair); otherwise 0, also for
    // an unknown algorithm type (which leaves the object not initiated).
    int Init();

    // Form 1: out[j][k] = distance from sources[j] to vertex k.
    int BuildGeoDistMatrix(const std::vector<int>& sources, std::vector<std::vector<double>>& out);
    // Form 2: out[i] holds the i+1 distances from vertex i to vertices 0..i.
    int BuildGeoDistMatrix(std::vector<std::vector<float>>& out);
    // Form 3: out[k][l] = distance from sources[k] to targets[l].
    int BuildGeoDistMatrix(const std::vector<int>& targets, const std::vector<int>& sources,
                           std::vector<std::vector<double>>& out);
    // Form 4: out[j][l] = distance between points[j] and points[l];
    // symmetric with a zero diagonal.
    int BuildGeoDistMatrix(const std::vector<int>& points, std::vector<std::vector<double>>& out,
                           Pairwise);

    // Form 4 without the matrix: calls row(j, d, n) for j = 0 .. |P|-2 in
    // ascending order, with d[0 .. n) the distances from points[j] to
    // points[j+1 ..] (the entries [j][l], l > j, of form 4). Rows are computed
    // in parallel a batch at a time (8 to 64 rows a thread, fewer when 64 MB
    // of buffers hold fewer), so memory stays at one batch of rows.
    using PairwiseRow = std::function<void(std::size_t j, const double* distances, std::size_t n)>;
    int ForEachPairwiseRow(const std::vector<int>& points, const PairwiseRow& row);

    // Nearest-source distances: out[k] = distance from vertex k to the
    // nearest of `sources` (1e100 when none reaches it). One propagation
    // seeded by all sources at distance 0 gives the per-vertex minimum over
    // the rows of form 1 for the same sources, exactly, at the cost of one
    // row. Returns -1 (output untouched) like the forms above.
    int BuildNearestSourceDistances(const std::vector<int>& sources, std::vector<double>& out);

    // Number of worker threads for the rows (0 = one per core). Results are
    // the same for every count.
    void SetThreadCount(unsigned n) { m_threadCount = n; }

    geodesic::GeoMesh* GeoMesh() const { return m_pGeoMesh; }
    geodesic::GeodesicAlgorithmBase* Algorithm() const { return m_pAlgorithm; }

private:
    using RowTask = void (*)(void* context, geodesic::GeodesicAlgorithmBase& algorithm, size_t row);

    bool Ready() const;  // prints the "not initiated" line when false
    bool CheckIndices(const std::vector<int>& vertices) const;
    std::unique_ptr<geodesic::GeodesicAlgorithmBase> CreateWorker() const;
    // Runs task(row) for every row in [0, rows); the last row always runs on
    // m_pAlgorithm, so that it is left in the state of the last propagation.
    // Every thread asks for the user's cancel before each row; once asked,
    // no row starts and Progress::Cancelled is thrown after the threads end.
    // `progress`, when given, advances by one per row.
    void RunRows(size_t rows, RowTask task, void* context, Progress::Task* progress = nullptr);
    void DeleteAlgorithms();

    Tri::CTriMesh* m_pMesh;
    geodesic::GeoMesh* m_pGeoMesh = nullptr;
    int m_nAlgorithmType = 0;
    geodesic::GeodesicAlgorithmBase* m_pAlgorithm = nullptr;
    geodesic::GeodesicAlgorithmExact* m_pExactAlgorithm = nullptr;
    geodesic::GeodesicAlgorithmSubdivision* m_pSubdivisionAlgorithm = nullptr;
    geodesic::GeodesicAlgorithmDijkstra* m_pDijkstraAlgorithm = nullptr;
    int m_nSubdivisionLevel = 3;
    unsigned m_threadCount = 0;
    // The worker threads' algorithms, made on first use and kept until the
    // next Init: building one walks the whole mesh, and callers such as the
    // pairwise rows run many batches. Each keeps the per-vertex state of its
    // last propagation (the exact algorithm also its window storage).
    std::vector<std::unique_ptr<geodesic::GeodesicAlgorithmBase>> m_workers;
};
