#pragma once
// The RefineBoundary button: moves the borders between neighbouring label
// regions of every loaded mesh onto the creases between them (one minimum
// cut per pair of regions).

#include "workbench/SegCommandSupport.h"

// Refines every valid triangle mesh of the list in order and rewrites its
// triangles' labels; unlabelled triangles (-1) are left alone. Prints the
// region numbers and, per pair of regions, "patch pair = s d", "fuzzy
// region" and "Flow = ...". A model that runs out of memory, or on which no
// geodesic distances can be computed, keeps its labels; the command reports
// it and goes on with the next model. Fails with a console line when there is
// no model, or when no model could be refined. The front end repaints.
SegCommandResult cmdRefineBoundary(Workbench& wb);
