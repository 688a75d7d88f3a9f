// CCoSeg::calcFeatureCG: the conformal factor averaged onto triangles.

#include "coseg/CoSeg.h"

#include "coseg/ConformalFactor.h"
#include "geometry/TriMesh.h"

#include <cstdio>
#include <new>

// outcome starts as OutOfMemory, so when std::bad_alloc escapes the constructor or computeFactor,
// the assignment from factor.outcome() is skipped and the memory message is still printed.
int CCoSeg::calcFeatureCG(Tri::CTriMesh* mesh, std::vector<float>& values)
{
    CConformalFactor::Outcome outcome = CConformalFactor::Outcome::OutOfMemory;
    try {
        CConformalFactor factor(mesh);
        if (factor.computeFactor()) {
            // The averages go into a local vector, and values is extended only after every
            // triangle has one.
            std::vector<float> perTriangle(static_cast<std::size_t>(mesh->m_nTriangles));
            for (int t = 0; t < mesh->m_nTriangles; ++t) {
                const int* c = mesh->m_pTriangles[t].m_vIdx;
                // Each triangle takes the plain mean of its three corner phi values, summed in
                // double. For example, 0.2, 0.5 and 0.8 give 0.5.
                perTriangle[t] = static_cast<float>((factor.m_phi[c[0]] + factor.m_phi[c[1]] + factor.m_phi[c[2]]) / 3.0);
            }
            // The values are appended, so any entries the caller already had stay in front.
            values.insert(values.end(), perTriangle.begin(), perTriangle.end());
            return 1;
        }
        outcome = factor.outcome();
    } catch (const std::bad_alloc&) {
    }
    if (outcome == CConformalFactor::Outcome::OutOfMemory)
        std::printf("\n  $$ ERROR: not enough memory for the conformal factor of %s!\n", mesh->m_filePath.c_str());
    else
        std::printf("\n  $$ ERROR: the conformal factor of %s cannot be solved; no values!\n",
                    mesh->m_filePath.c_str());
    std::fflush(stdout);
    return 0;
}
