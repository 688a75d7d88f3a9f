#pragma once
// The command groups the registry joins; each is defined in its own file.

#include "batch/BatchCommand.h"

std::vector<BatchCommand> FileSteps();  // File and View > Navigate commands
std::vector<BatchCommand> SegSteps();   // over-segmentation and segmentation files
std::vector<BatchCommand> GeodesicSteps();  // geodesic distances (batch only)
std::vector<BatchCommand> LocalShapeSteps();  // axis and orientation edits
