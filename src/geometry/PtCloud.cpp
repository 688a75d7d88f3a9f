// Pts::CPtCloud: loading (read, neighbours, normals, box, unify scale), the
// summary and the selection state. Drawing and selection live in
// PtCloudDraw.cpp and PtCloudSelect.cpp.
#include "geometry/PtCloud.h"

#include "base/Progress.h"
#include "geometry/ReadByFormat.h"
#include "io/MeshData.h"
#include "numerics/KdTree.h"
#include "numerics/SymmetricEigen3.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <new>

namespace Pts {

namespace {

// Spreads the low 21 bits of v so that two zero bits follow each.
std::uint64_t Spread3(std::uint64_t v)
{
    v &= 0x1fffff;
    v = (v | v << 32) & 0x1f00000000ffffULL;
    v = (v | v << 16) & 0x1f0000ff0000ffULL;
    v = (v | v << 8) & 0x100f00f00f00f00fULL;
    v = (v | v << 4) & 0x10c30c30c30c30c3ULL;
    v = (v | v << 2) & 0x1249249249249249ULL;
    return v;
}

// The point indices sorted along a Morton (Z-order) curve through the box of
// the positions. Querying the kd-tree in this order makes consecutive
// searches visit the same nodes and points, which keeps them in the cache;
// each answer is the same in any order.
std::vector<int> SpatialOrder(const std::vector<Vector3>& positions)
{
    Vector3 lo = positions.front(), hi = positions.front();
    for (const Vector3& p : positions)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    std::vector<std::pair<std::uint64_t, int>> keyed(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        std::uint64_t key = 0;
        for (int k = 0; k < 3; ++k) {
            const double extent = static_cast<double>(hi[k]) - lo[k];
            const double t = extent > 0.0 ? (positions[i][k] - lo[k]) / extent : 0.0;
            const auto cell = static_cast<std::uint64_t>(std::clamp(t, 0.0, 1.0) * 2097151.0);
            key |= Spread3(cell) << k;
        }
        keyed[i] = {key, static_cast<int>(i)};
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<int> order(positions.size());
    for (std::size_t i = 0; i < keyed.size(); ++i)
        order[i] = keyed[i].second;
    return order;
}

}  // namespace

CPtCloud::CPtCloud()
{
    m_modelType = kModelPtCloud;
    m_renderMode = kRenderPoints;
}

CPtCloud::~CPtCloud()
{
    ClearData();
}

// Reads the vertices of `path` with the reader of `format` (1 OBJ, 2 PLY,
// 3 OFF), then builds neighbours and normals on the file's own coordinates
// and normalises the positions. Returns false, after a console message, when
// the file cannot be read or gives no usable cloud; the model is then empty.
bool CPtCloud::LoadModel(const char* path, int format)
{
    try {
        return Load(path, format);
    } catch (const std::bad_alloc&) {
        ClearData();
        std::fprintf(stderr, "Not enough memory to load the point cloud %s\n", path);
        return false;
    }
}

bool CPtCloud::Load(const char* path, int format)
{
    ClearData();
    Progress::Task task("loading", 3);
    if (!ReadByFormat(*this, path, format, /*asPoints=*/true, "point cloud"))
        return false;
    SetSource(path, format);
    if (!IsValid()) {
        std::fprintf(stderr, "No points read from file %s\n", path);
        return false;
    }
    task.Set(1);
    task.Checkpoint();

    BuildNeighbors(kNeighborCount);
    task.Set(2);
    task.Checkpoint();
    ComputeNormals();
    ComputeBoundingBox();
    // Coinciding positions would give an infinite scale factor: refused.
    if (!HasScalableExtent()) {
        ClearData();
        return false;
    }
    UnifyScale();
    return IsValid();
}

bool CPtCloud::SaveModel(const char*, int)
{
    return false;
}

void CPtCloud::ClearData()
{
    m_pPoints.clear();
    m_pPoints.shrink_to_fit();
}

void CPtCloud::UnifyScale()
{
    UnifyScaleOf(PointCount(), [this](int i) -> Vector3& { return Point(i).m_position; });
    for (auto& point : m_pPoints)
        point->m_normal.Normalize();
}

bool CPtCloud::IsValid() const
{
    return !m_pPoints.empty();
}

void CPtCloud::PrintInfo()
{
    std::cout << "\n--------------------------------------------------\n";
    std::cout << "Load POINT CLOUD DATA successfully!\n";
    std::cout << " File name: \"" << m_fileName << "\",\tFile format: " << m_fileFormat << std::endl;
    std::cout << " #Vertex = " << PointCount() << std::endl;
    std::cout << " unify scale = " << m_scale << std::endl;
    std::cout << "--------------------------------------------------\n";
}

void CPtCloud::SetDisplayFlag(int index, bool on)
{
    if (index >= 0 && index < kDisplayFlagCount)
        m_displayFlags[index] = on;
}

// Kind -1 clears every point's mark; other kinds have nothing to clear.
void CPtCloud::ClearSelection(int kind)
{
    if (kind != -1)
        return;
    for (auto& point : m_pPoints)
        point->m_bSelected = false;
}

void CPtCloud::AddPoint(CPoint* point)
{
    point->m_index = PointCount();
    m_pPoints.emplace_back(point);
}

void CPtCloud::CopyFromObj(const IO::COBJmodel& obj)
{
    m_pPoints.reserve(static_cast<std::size_t>(obj.m_nVertices));
    for (int i = 1; i <= obj.m_nVertices; ++i)
        AddPoint(new CPoint(obj.m_vertices[static_cast<std::size_t>(i)]));
}

void CPtCloud::CopyFromMeshData(const IO::CMeshData& data)
{
    m_pPoints.reserve(data.m_vertices.size());
    for (const IO::CVertex& v : data.m_vertices)
        AddPoint(new CPoint(v.m_position));
}

void CPtCloud::BuildNeighbors(int k)
{
    const int n = PointCount();
    if (n == 0)
        return;
    // A cloud of at most k points cannot give k other points: each point
    // then lists all the others.
    const int wanted = std::min(k, n - 1);
    std::vector<Vector3> positions(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        positions[static_cast<std::size_t>(i)] = Point(i).m_position;
    const CKdTree tree(positions);

    std::vector<int> found;
    for (int i : SpatialOrder(positions)) {
        CPoint& point = Point(i);
        point.m_pNeighbors.clear();
        if (wanted <= 0)
            continue;
        point.m_pNeighbors.reserve(static_cast<std::size_t>(wanted));
        // One more than wanted, so the point itself can be dropped. It is
        // dropped by identity: with coinciding points it need not come
        // first, and it may even be missing from the answer.
        tree.Search(point.m_position, wanted + 1, found);
        for (int index : found) {
            if (index == i || static_cast<int>(point.m_pNeighbors.size()) == wanted)
                continue;
            point.m_pNeighbors.push_back(&Point(index));
        }
    }
}

void CPtCloud::ComputeNormals()
{
    CSymmetricEigen3 eigen;
    for (auto& point : m_pPoints) {
        if (point->m_pNeighbors.empty())
            continue;
        // Spread of the neighbours about the point itself (not about their
        // centroid).
        double m[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (const CPoint* q : point->m_pNeighbors) {
            const Vector3 d = q->m_position - point->m_position;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    m[3 * r + c] += static_cast<double>(d[r]) * static_cast<double>(d[c]);
        }
        if (!eigen.Solve(m))
            continue;
        point->m_normal = Vector3(static_cast<float>(eigen.Vector(0, 0)), static_cast<float>(eigen.Vector(0, 1)),
                                  static_cast<float>(eigen.Vector(0, 2)));
    }
}

void CPtCloud::ComputeBoundingBox()
{
    const int n = PointCount();
    if (n == 0)
        return;
    ComputeBoundingBoxOf(n, [this](int i) -> const Vector3& { return Point(i).m_position; });
    m_bboxMin.Print();
    m_bboxMax.Print();
}

}  // namespace Pts
