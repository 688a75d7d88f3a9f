#include "overseg/LabelSmoothing.h"

#include "geometry/TriMesh.h"

#include <array>

void smoothLabels(const Tri::CTriMesh& mesh, std::vector<int>& labels, int passes)
{
    const int F = mesh.m_nTriangles;
    // The passes read only the neighbour indices; copied once into a dense
    // table they cost 12 bytes per triangle and pass instead of a whole
    // triangle record.
    std::vector<std::array<int, 3>> neighbours(F);
    for (int i = 0; i < F; ++i) {
        const int* nb = mesh.m_pTriangles[i].m_nbIdx;
        neighbours[i] = {nb[0], nb[1], nb[2]};
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < F; ++i) {
            const std::array<int, 3>& nb = neighbours[i];
            // A missing neighbour gets a value of its own that matches no
            // label and no other missing neighbour.
            const int l0 = nb[0] >= 0 ? labels[nb[0]] : -1000;
            const int l1 = nb[1] >= 0 ? labels[nb[1]] : -1001;
            const int l2 = nb[2] >= 0 ? labels[nb[2]] : -1002;
            if (l0 == l1)
                labels[i] = l0;
            else if (l1 == l2)
                labels[i] = l1;
            else if (l2 == l0)
                labels[i] = l2;
        }
    }
}
