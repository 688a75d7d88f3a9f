#pragma once
// The local-shape commands of the panel: the up-right (UR) and conformal
// factor (CG) value files of every model, started by the standard-feature
// command, and the axis and orientation edits of the current model
// ("Others" tab: Change Axis, Change Orient).

#include "workbench/SegCommandSupport.h"

#include <string>

// A coordinate axis, as the panel's axis combo boxes name it.
enum class Axis { X = 0, Y = 1, Z = 2 };

// "X", "Y" or "Z" (upper-cased first) to its axis; any other text is X.
Axis ParseAxis(const std::string& text);
// "X", "Y" or "Z".
const char* AxisName(Axis axis);

// The "Others" tab's axis block; the initialisers are the panel's initial
// states.
struct ChangeAxisOptions {
    bool changeAxis = false;       // "Change Axis" check box
    Axis from = Axis::X;           // "From" (items X, Y, Z)
    Axis to = Axis::Y;             // "To" (items Y, Z, X)
    bool changeDirection = false;  // "Change Direction" check box
    Axis directionAxis = Axis::Y;  // its axis (items Y, Z, X)
};

// Change Axis: on the current triangle mesh, swaps coordinates `from` and
// `to` when changeAxis is set, then negates coordinate directionAxis when
// changeDirection is set. Only vertex positions change (normals, box and
// adjacency keep their values). Fails with a one-line message when there is
// no current triangle mesh. The front end repaints afterwards.
SegCommandResult cmdChangeAxis(Workbench& wb, const ChangeAxisOptions& options);

// Change Orient: swaps corners 1 and 2 of every triangle of the current
// triangle mesh (normals and adjacency keep their values; every later
// command still works on the mesh). Fails like cmdChangeAxis.
SegCommandResult cmdChangeOrient(Workbench& wb);

// The UR part of the standard-feature command: for every valid triangle
// mesh of the list, its up-right values along `axis` (0 X, 1 Y, 2 Z) in
// "<model path without its last four characters>.ur.txt". Failures (no
// model, a model without values, a file not written) are noted in `result`
// and the command goes on with the next model.
void calcStdUR(Workbench& wb, int axis, SegCommandResult& result);

// The CG part: the conformal factor of every valid triangle mesh in
// "<...>.cg.txt". A model whose system cannot be solved, or that needs more
// memory than there is, is reported, gets no file, and the command goes on.
void calcStdCG(Workbench& wb, SegCommandResult& result);
