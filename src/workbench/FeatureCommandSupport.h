#pragma once
// What the feature commands share: the meshes they visit, the check-state
// codes they print and the base name of result files.

#include "workbench/SegCommandSupport.h"

#include <string>
#include <vector>

namespace FeatureSupport {

// Every model of the list that is a valid triangle mesh, in list order.
std::vector<Tri::CTriMesh*> ValidMeshes(Workbench& wb);

// True when the list holds a valid triangle mesh; otherwise prints
// "  $$ ERROR: <why>; nothing calculated!" and notes the failure.
bool HaveMeshes(Workbench& wb, SegCommandResult& result);

// The check-state code a check box reports: 2 checked, 0 unchecked.
inline int CheckState(bool checked)
{
    return checked ? 2 : 0;
}

// The model's path without its last four characters.
std::string BaseName(const Tri::CTriMesh& mesh);

// Prints "  - current model title = <name>".
void PrintTitle(const Tri::CTriMesh& mesh);

}  // namespace FeatureSupport
