// CGeodesicDist: engine mesh construction from a Tri::CTriMesh, algorithm
// selection and the four distance matrices, computed row by row on all cores.

#include "coseg/GeodesicDist.h"

#include "base/Progress.h"

#include "geometry/TriMesh.h"
#include "numerics/GeoMesh.h"
#include "numerics/GeodesicAlgorithmDijkstra.h"
#include "numerics/GeodesicAlgorithmExact.h"
#include "numerics/GeodesicAlgorithmSubdivision.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

using namespace geodesic;

CGeodesicDist::CGeodesicDist(Tri::CTriMesh* mesh) : m_pMesh(mesh) {}

CGeodesicDist::~CGeodesicDist()
{
    // Algorithms are deleted before the mesh they were built on.
    DeleteAlgorithms();
    delete m_pGeoMesh;
}

void CGeodesicDist::DeleteAlgorithms()
{
    // m_workers holds the per-thread algorithms made by CreateWorker. m_pAlgorithm only points at
    // one of the three algorithms and is not deleted on its own.
    m_workers.clear();
    delete m_pExactAlgorithm;
    delete m_pSubdivisionAlgorithm;
    delete m_pDijkstraAlgorithm;
    m_pExactAlgorithm = nullptr;
    m_pSubdivisionAlgorithm = nullptr;
    m_pDijkstraAlgorithm = nullptr;
    m_pAlgorithm = nullptr;
}

int CGeodesicDist::Init()
{
    if (!m_pMesh) {
        std::printf("  * Init: no mesh info.!\n");
        return -1;
    }
    // Algorithms of an earlier Init refer to the mesh about to be replaced.
    DeleteAlgorithms();
    delete m_pGeoMesh;
    m_pGeoMesh = nullptr;

    // Negative counts are taken as 0, and a null vertex or triangle array leaves its list empty.
    const int nV = std::max(0, m_pMesh->m_nVertices);
    const int nF = std::max(0, m_pMesh->m_nTriangles);
    std::vector<double> coords;
    std::vector<unsigned> faces;
    coords.reserve(3 * static_cast<size_t>(nV));
    faces.reserve(3 * static_cast<size_t>(nF));
    for (int i = 0; i < nV && m_pMesh->m_pVertices; ++i) {
        const Vector3& p = m_pMesh->m_pVertices[i].m_position;
        coords.push_back(p.x);
        coords.push_back(p.y);
        coords.push_back(p.z);
    }
    for (int j = 0; j < nF && m_pMesh->m_pTriangles; ++j) {
        const int* corner = m_pMesh->m_pTriangles[j].m_vIdx;
        // A face naming one vertex twice (a zero-area sliver, common in
        // scanned and decimated meshes) has no interior and offers no path
        // that its two real edges' other faces do not: it is left out.
        if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2])
            continue;
        for (int k = 0; k < 3; ++k) {
            const int v = corner[k];
            // A negative index must not wrap round into a valid one.
            faces.push_back(v < 0 ? std::numeric_limits<unsigned>::max() : static_cast<unsigned>(v));
        }
    }

    // The new mesh becomes m_pGeoMesh only when Build succeeds; on failure m_pGeoMesh stays null,
    // so Ready() refuses every later build.
    auto* geoMesh = new geodesic::GeoMesh;
    std::string why;
    const geodesic::GeoMesh::BuildResult built = geoMesh->Build(coords, faces, &why);
    if (built != geodesic::GeoMesh::BuildResult::Ok) {
        delete geoMesh;
        if (built == geodesic::GeoMesh::BuildResult::NotManifold)
            std::printf("  * Init: mesh is not manifold (%s)!\n", why.c_str());
        else
            std::printf("  * Init: invalid mesh (%s)!\n", why.c_str());
        return -1;
    }
    m_pGeoMesh = geoMesh;

    // 0 is exact, 1 is Dijkstra, and 2 is subdivision with a negative level taken as 0. Any other
    // type prints a message, yet Init still returns 0; m_pAlgorithm stays null, so Ready() reports
    // the problem later.
    switch (m_nAlgorithmType) {
    case 0:
        m_pExactAlgorithm = new GeodesicAlgorithmExact(m_pGeoMesh);
        m_pAlgorithm = m_pExactAlgorithm;
        break;
    case 2:
        m_pSubdivisionAlgorithm =
            new GeodesicAlgorithmSubdivision(m_pGeoMesh, static_cast<unsigned>(std::max(0, m_nSubdivisionLevel)));
        m_pAlgorithm = m_pSubdivisionAlgorithm;
        break;
    case 1:
        m_pDijkstraAlgorithm = new GeodesicAlgorithmDijkstra(m_pGeoMesh);
        m_pAlgorithm = m_pDijkstraAlgorithm;
        break;
    default:
        std::printf("  * Init: Undefined Algorithm Type!\n");
        break;
    }
    return 0;
}

bool CGeodesicDist::Ready() const
{
    // Every build goes through this check first, and CheckIndices relies on m_pGeoMesh being
    // non-null.
    if (m_pGeoMesh && m_pAlgorithm)
        return true;
    std::printf("  * BuildGeoDistMatrix: not initiated!\n");
    return false;
}

bool CGeodesicDist::CheckIndices(const std::vector<int>& vertices) const
{
    // Indices are checked against the engine mesh's vertex list, not against the CTriMesh.
    const int nV = static_cast<int>(m_pGeoMesh->Vertices().size());
    for (int v : vertices)
        if (v < 0 || v >= nV) {
            std::printf("  * BuildGeoDistMatrix: vertex index %d out of range!\n", v);
            return false;
        }
    return true;
}

std::unique_ptr<GeodesicAlgorithmBase> CGeodesicDist::CreateWorker() const
{
    // Each thread needs its own algorithm because DistanceTo reads the results of that algorithm's
    // last propagation. The copy repeats the main algorithm's type and subdivision level.
    switch (m_pAlgorithm->Type()) {
    case GeodesicAlgorithmBase::EXACT:
        return std::make_unique<GeodesicAlgorithmExact>(m_pGeoMesh);
    case GeodesicAlgorithmBase::SUBDIVISION:
        return std::make_unique<GeodesicAlgorithmSubdivision>(
            m_pGeoMesh, static_cast<const GeodesicAlgorithmSubdivision*>(m_pAlgorithm)->Level());
    default:
        return std::make_unique<GeodesicAlgorithmDijkstra>(m_pGeoMesh);
    }
}

void CGeodesicDist::RunRows(size_t rows, RowTask task, void* context, Progress::Task* progress)
{
    if (rows == 0)
        return;
    // hardware_concurrency may return 0, hence the max with 1. The cap of rows - 1 leaves the last
    // row to the calling thread: with 10 rows and 16 cores, 9 threads run, 8 of them new.
    unsigned threads = m_threadCount ? m_threadCount : std::thread::hardware_concurrency();
    threads = static_cast<unsigned>(std::min<size_t>(std::max(1u, threads), rows - 1));

    // Rows 0 .. rows-2 go to the workers, largest index first (in form 2 the
    // later rows take longest); the main thread works with m_pAlgorithm.
    std::atomic<size_t> remaining(rows - 1);
    std::atomic<bool> cancelled(false);
    const Progress::Context caller = Progress::CurrentContext();
    // Every thread, the calling one included, claims rows from the shared counter until none is
    // left or a cancel is requested.
    auto work = [&](GeodesicAlgorithmBase& algorithm) {
        // Worker threads adopt the caller's progress context, so their progress and cancellation
        // calls see the caller's context.
        Progress::Adopt adopt(caller);
        for (;;) {
            if (Progress::CancelRequested()) {
                cancelled = true;
                return;
            }
            size_t left = remaining.load();
            // The compare-exchange hands each index to exactly one thread. A thread that reads
            // left = 5 and wins takes row 4; a thread that loses retries with the value it was
            // given back.
            do {
                if (left == 0)
                    return;
            } while (!remaining.compare_exchange_weak(left, left - 1));
            task(context, algorithm, left - 1);
            if (progress)
                progress->Advance();
        }
    };

    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            // Worker algorithms are kept between calls and reused; a new one is made only when
            // this call needs more threads than any earlier call.
            if (m_workers.size() < t)
                m_workers.push_back(CreateWorker());
            GeodesicAlgorithmBase* algorithm = m_workers[t - 1].get();
            pool.emplace_back([&work, algorithm] { work(*algorithm); });
        } catch (const std::exception&) {
            // A failure to create a thread or a worker only stops the pool from growing.
            break;  // fewer threads; the main thread picks up the rows
        }
    }
    work(*m_pAlgorithm);
    for (std::thread& t : pool)
        t.join();
    // After a cancel, the last row is never computed, and Cancelled reaches the caller only after
    // every thread has joined.
    if (cancelled)
        throw Progress::Cancelled();
    // Row rows-1 is computed on the calling thread with m_pAlgorithm once all other rows are done.
    task(context, *m_pAlgorithm, rows - 1);
    if (progress)
        progress->Advance();
}

namespace {

// Distance from the last propagation's sources to vertex v.
double DistanceTo(GeodesicAlgorithmBase& algorithm, const GeoVertex& v)
{
    return algorithm.DistanceAtVertex(&v);
}

// out = rows x columns entries of `value`; false (with the console line and
// `out` empty) when the memory cannot be had.
bool AssignMatrix(std::vector<std::vector<double>>& out, size_t rows, size_t columns, double value)
{
    try {
        // On failure, out is left empty rather than partly assigned.
        out.assign(rows, std::vector<double>(columns, value));
        return true;
    } catch (const std::bad_alloc&) {
        std::printf("  * BuildGeoDistMatrix: out of memory!\n");
        out.clear();
        return false;
    }
}

}  // namespace

int CGeodesicDist::BuildGeoDistMatrix(const std::vector<int>& sources,
                                      std::vector<std::vector<double>>& out)
{
    if (!Ready() || !CheckIndices(sources))
        return -1;
    const std::vector<GeoVertex>& vertices = m_pGeoMesh->Vertices();
    // Rows start at kInfinity, and each row task overwrites every entry of its row.
    if (!AssignMatrix(out, sources.size(), vertices.size(), kInfinity))
        return -1;
    // The captureless lambdas below reach their data only through this void* context, so the
    // vectors are passed as pointers.
    struct Context {
        const std::vector<int>* sources;
        const std::vector<GeoVertex>* vertices;
        std::vector<std::vector<double>>* out;
    } context{&sources, &vertices, &out};
    RunRows(sources.size(), [](void* c, GeodesicAlgorithmBase& algorithm, size_t j) {
        const Context& ctx = *static_cast<Context*>(c);
        const std::vector<GeoPoint> source{GeoPoint(&(*ctx.vertices)[(*ctx.sources)[j]])};
        // With no stop set, the propagation covers the whole mesh, and row j gets the distance
        // from sources[j] to every vertex.
        algorithm.RunPropagation(source, kInfinity, nullptr);
        std::vector<double>& row = (*ctx.out)[j];
        for (size_t k = 0; k < ctx.vertices->size(); ++k)
            row[k] = DistanceTo(algorithm, (*ctx.vertices)[k]);
    }, &context);
    return 0;
}

int CGeodesicDist::BuildNearestSourceDistances(const std::vector<int>& sources, std::vector<double>& out)
{
    if (!Ready() || !CheckIndices(sources))
        return -1;
    const std::vector<GeoVertex>& vertices = m_pGeoMesh->Vertices();
    // All sources seed a single propagation on the calling thread, so each vertex gets its
    // distance to the closest source rather than one row per source.
    try {
        std::vector<GeoPoint> seeds;
        seeds.reserve(sources.size());
        for (int s : sources)
            seeds.emplace_back(&vertices[s]);
        std::vector<double> distances(vertices.size(), kInfinity);
        m_pAlgorithm->RunPropagation(seeds, kInfinity, nullptr);
        for (size_t k = 0; k < vertices.size(); ++k)
            distances[k] = DistanceTo(*m_pAlgorithm, vertices[k]);
        // out is replaced only after every distance is in, so a failure leaves it as it was.
        out.swap(distances);
    } catch (const std::bad_alloc&) {
        std::printf("  * BuildGeoDistMatrix: out of memory!\n");
        return -1;
    }
    return 0;
}

int CGeodesicDist::BuildGeoDistMatrix(std::vector<std::vector<float>>& out)
{
    if (!Ready())
        return -1;
    const std::vector<GeoVertex>& vertices = m_pGeoMesh->Vertices();
    try {
        // The matrix is lower-triangular: row i holds i + 1 floats, the distances to vertices 0 ..
        // i. For 10000 vertices that is 50,005,000 floats, about 200 MB.
        out.clear();
        out.resize(vertices.size());
        // Room only: each row is filled by the worker computing it, so the
        // first touch of the memory is spread over the workers too.
        for (size_t i = 0; i < vertices.size(); ++i)
            out[i].reserve(i + 1);
    } catch (const std::bad_alloc&) {
        std::printf("  * BuildGeoDistMatrix: out of memory!\n");
        out.clear();
        return -1;
    }
    // Row i stops at vertices 0 .. i: a prefix of one shared array of stop
    // pairs, made once instead of once per row.
    std::vector<GeoPoint> points;
    std::vector<GeodesicAlgorithmBase::StopPair> stopPairs;
    points.reserve(vertices.size());
    stopPairs.reserve(vertices.size());
    for (const GeoVertex& v : vertices) {
        points.emplace_back(&v);
        stopPairs.push_back(GeodesicAlgorithmBase::StopPairOf(points.back()));
    }
    struct Context {
        const std::vector<GeoPoint>* points;
        const std::vector<GeodesicAlgorithmBase::StopPair>* stopPairs;
        std::vector<std::vector<float>>* out;
    } context{&points, &stopPairs, &out};
    // Row i takes time in proportion to i: rows are the units, so the
    // fraction runs ahead of the time at first (the later rows go first).
    Progress::Task task("distance matrix", static_cast<double>(vertices.size()));
    RunRows(vertices.size(), [](void* c, GeodesicAlgorithmBase& algorithm, size_t i) {
        const Context& ctx = *static_cast<Context*>(c);
        const std::vector<GeoPoint> source{(*ctx.points)[i]};
        const GeodesicAlgorithmBase::StopPair* stops = ctx.stopPairs->data();
        // Row i is given the first i + 1 stop pairs, those of vertices 0 .. i.
        algorithm.RunPropagationToStops(source, kInfinity, stops, stops + i + 1);
        std::vector<float>& row = (*ctx.out)[i];
        row.resize(i + 1);  // within the reserved room: cannot throw
        // Writes the distances to vertices 0 .. i into the row.
        algorithm.DistancesAtFirstVertices(i + 1, row.data());
    }, &context, &task);
    return 0;
}

int CGeodesicDist::BuildGeoDistMatrix(const std::vector<int>& targets, const std::vector<int>& sources,
                                      std::vector<std::vector<double>>& out)
{
    if (!Ready() || !CheckIndices(targets) || !CheckIndices(sources))
        return -1;
    const std::vector<GeoVertex>& vertices = m_pGeoMesh->Vertices();
    // Rows follow sources and columns follow targets: out[k][l] is the distance from sources[k] to
    // targets[l].
    if (!AssignMatrix(out, sources.size(), targets.size(), kInfinity))
        return -1;
    std::vector<GeoPoint> stops;
    stops.reserve(targets.size());
    for (int t : targets)
        stops.emplace_back(&vertices[t]);
    struct Context {
        const std::vector<int>* targets;
        const std::vector<int>* sources;
        const std::vector<GeoVertex>* vertices;
        const std::vector<GeoPoint>* stops;
        std::vector<std::vector<double>>* out;
    } context{&targets, &sources, &vertices, &stops, &out};
    RunRows(sources.size(), [](void* c, GeodesicAlgorithmBase& algorithm, size_t k) {
        const Context& ctx = *static_cast<Context*>(c);
        const std::vector<GeoPoint> source{GeoPoint(&(*ctx.vertices)[(*ctx.sources)[k]])};
        // The targets are passed as stops for the propagation from sources[k].
        algorithm.RunPropagation(source, kInfinity, ctx.stops);
        std::vector<double>& row = (*ctx.out)[k];
        for (size_t l = 0; l < ctx.targets->size(); ++l)
            row[l] = DistanceTo(algorithm, (*ctx.vertices)[(*ctx.targets)[l]]);
    }, &context);
    return 0;
}

int CGeodesicDist::BuildGeoDistMatrix(const std::vector<int>& points, std::vector<std::vector<double>>& out,
                                      Pairwise)
{
    if (!Ready() || !CheckIndices(points))
        return -1;
    // The diagonal keeps its 0, and each unordered pair is computed only once.
    if (!AssignMatrix(out, points.size(), points.size(), 0.0))
        return -1;
    // Row j brings the entries [j][l], l > j; each fills its mirror too.
    return ForEachPairwiseRow(points, [&out](size_t j, const double* d, size_t n) {
        for (size_t k = 0; k < n; ++k) {
            out[j][j + 1 + k] = d[k];
            out[j + 1 + k][j] = d[k];
        }
    });
}

int CGeodesicDist::ForEachPairwiseRow(const std::vector<int>& points, const PairwiseRow& row)
{
    if (!Ready() || !CheckIndices(points))
        return -1;
    // With fewer than two points there is no pair, so it succeeds without calling row.
    if (points.size() < 2)
        return 0;
    const std::vector<GeoVertex>& vertices = m_pGeoMesh->Vertices();
    std::vector<GeoPoint> pointsOnMesh;
    std::vector<GeodesicAlgorithmBase::StopPair> stopPairs;
    pointsOnMesh.reserve(points.size());
    stopPairs.reserve(points.size());
    for (int p : points) {
        pointsOnMesh.emplace_back(&vertices[p]);
        stopPairs.push_back(GeodesicAlgorithmBase::StopPairOf(pointsOnMesh.back()));
    }
    const unsigned threads = m_threadCount ? m_threadCount : std::max(1u, std::thread::hardware_concurrency());
    // Point j is paired only with later points, so the last point has no row of its own: rows =
    // |P| - 1.
    const size_t rows = points.size() - 1;
    // The threads meet after every batch (its rows are handed on in order),
    // so batches are long: 8 to 64 rows a thread, within that range as many
    // as 64 MB of row buffers hold.
    constexpr size_t kBufferBytes = size_t(64) << 20;
    const size_t rowsInBudget = std::max<size_t>(1, kBufferBytes / (sizeof(double) * rows));
    // Example: 8 threads and 5001 points give rows = 5000 and rowsInBudget = 64 MB / (8 * 5000) =
    // 1677. Then batch = min(5000, max(64, min(512, 1677))) = 512, and the buffers take 512 * 5000
    // * 8 bytes, about 20 MB.
    const size_t batch = std::min(rows, std::max<size_t>(8 * size_t(threads), std::min<size_t>(64 * size_t(threads),
                                                                                              rowsInBudget)));
    // One buffer per row of the batch; row j needs |P|-1-j entries.
    std::vector<std::vector<double>> buffers(batch, std::vector<double>(rows));
    struct Context {
        const std::vector<int>* points;
        const std::vector<GeoVertex>* vertices;
        const std::vector<GeoPoint>* pointsOnMesh;
        const std::vector<GeodesicAlgorithmBase::StopPair>* stopPairs;
        std::vector<std::vector<double>>* buffers;
        size_t first;
    } context{&points, &vertices, &pointsOnMesh, &stopPairs, &buffers, 0};
    Progress::Task task("geodesic distances", static_cast<double>(rows));
    for (size_t first = 0; first < rows; first += batch) {
        // Every row task of this batch reads first, so it is set before RunRows starts the
        // threads.
        context.first = first;
        const size_t count = std::min(batch, rows - first);
        RunRows(count, [](void* c, GeodesicAlgorithmBase& algorithm, size_t k) {
            const Context& ctx = *static_cast<Context*>(c);
            const size_t j = ctx.first + k;
            const std::vector<int>& P = *ctx.points;
            const std::vector<GeoPoint> source{(*ctx.pointsOnMesh)[j]};
            const GeodesicAlgorithmBase::StopPair* stops = ctx.stopPairs->data();
            // Row j stops only at the later points j + 1 .. |P| - 1.
            algorithm.RunPropagationToStops(source, kInfinity, stops + j + 1, stops + P.size());
            double* out = (*ctx.buffers)[k].data();
            for (size_t l = j + 1; l < P.size(); ++l)
                out[l - j - 1] = DistanceTo(algorithm, (*ctx.vertices)[P[l]]);
        }, &context);
        // row is called on the calling thread, in increasing j, after the whole batch is done. Row
        // j's buffer holds |P| - 1 - j distances, for points j + 1 onward.
        for (size_t k = 0; k < count; ++k)
            row(first + k, buffers[k].data(), rows - first - k);
        // RunRows gets no progress task here, so progress moves by a whole batch at a time.
        task.Advance(static_cast<double>(count));
    }
    return 0;
}
