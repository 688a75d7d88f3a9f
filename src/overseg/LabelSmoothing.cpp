#include "overseg/LabelSmoothing.h"

#include "geometry/TriMesh.h"

void smoothLabels(const Tri::CTriMesh& mesh, std::vector<int>& labels, int passes)
{
    const int F = mesh.m_nTriangles;
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < F; ++i) {
            const int* nb = mesh.m_pTriangles[i].m_nbIdx;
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
