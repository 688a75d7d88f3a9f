#pragma once
// Pts::CPtCloud: a point cloud model, read from the vertices of an OBJ, PLY
// or OFF file (faces are ignored). On loading every point gets its nearest
// neighbours (a kd-tree, 20 per point) and a normal from a principal
// component analysis of that neighbourhood; then the cloud is normalised
// like every model. Point clouds are drawn as points and support vertex
// selection by rectangle and circle.

#include "geometry/GeoModel.h"

#include <memory>
#include <vector>

class ScreenProjection;

namespace IO {
class CMeshData;
class COBJmodel;
}

namespace Pts {

class CPoint {
public:
    explicit CPoint(const Vector3& position = Vector3()) : m_position(position) {}
    CPoint(const CPoint&) = delete;
    CPoint& operator=(const CPoint&) = delete;

    Vector3 m_position;
    Vector3 m_normal{0.0f, 0.0f, 1.0f};  // unit normal from the neighbourhood
    int m_index = -1;                    // position in the cloud's list
    std::vector<CPoint*> m_pNeighbors;   // nearest other points, nearest first (not owned)
    bool m_bSelected = false;
};

class CPtCloud : public CGeoModel {
public:
    // Neighbours per point used by LoadModel.
    static constexpr int kNeighborCount = 20;

    CPtCloud();
    ~CPtCloud() override;

    bool LoadModel(const char* path, int format) override;
    bool SaveModel(const char* path, int format) override;  // writes nothing, false
    void ClearData() override;
    void UnifyScale() override;  // also renormalises the normals
    bool IsValid() const override;
    void PrintInfo() override;
    void SetDisplayFlag(int index, bool on) override;
    void ClearSelection(int kind) override;

    // Drawing (PtCloudDraw.cpp) and selection (PtCloudSelect.cpp).
    void DrawModel() override;
    void DrawAttributes() override;
    void SelectVerticesInRect(int x0, int y0, int x1, int y1) override;
    void SelectVerticesInCircle(int cx, int cy, int px, int py) override;

    // Takes ownership of `point`, sets its m_index and appends it.
    void AddPoint(CPoint* point);
    int PointCount() const { return static_cast<int>(m_pPoints.size()); }
    CPoint& Point(int i) { return *m_pPoints[static_cast<std::size_t>(i)]; }
    const CPoint& Point(int i) const { return *m_pPoints[static_cast<std::size_t>(i)]; }

    // The loading steps, in the order LoadModel runs them.
    void CopyFromObj(const IO::COBJmodel& obj);        // one point per vertex 1..n
    void CopyFromMeshData(const IO::CMeshData& data);  // one point per vertex
    // Gives every point its min(k, n - 1) nearest other points, nearest first.
    // A point never lists itself, even when other points coincide with it.
    void BuildNeighbors(int k);
    // Normal of every point with neighbours: the eigenvector of the smallest
    // eigenvalue of sum(d d^T), d = neighbour - point. Sign as the solver
    // gives it. Points without neighbours keep (0, 0, 1).
    void ComputeNormals();
    // Box of the positions, then prints its two corners (no line end).
    void ComputeBoundingBox();

    // The points, in file order; empty until the first point is added.
    std::vector<std::unique_ptr<CPoint>> m_pPoints;

private:
    bool Load(const char* path, int format);  // LoadModel without the memory guard
};

// Region selections with an explicit projection snapshot (the member
// operations pass the GL state current at the call): mark every point not yet
// selected whose projection lies strictly inside the rectangle spanned by
// (x0, y0)-(x1, y1), or the circle centred at (cx, cy) through (px, py).
// Return how many were newly marked.
int SelectPointsInRect(CPtCloud& cloud, const ScreenProjection& projection, int x0, int y0, int x1,
                       int y1);
int SelectPointsInCircle(CPtCloud& cloud, const ScreenProjection& projection, int cx, int cy, int px,
                         int py);

}  // namespace Pts
