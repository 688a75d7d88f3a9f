#pragma once
// The command groups the registry joins; each is defined in its own file.

#include "batch/BatchCommand.h"

std::vector<BatchCommand> FileSteps();        // File and View > Navigate commands
std::vector<BatchCommand> SegSteps();         // over-segmentation and segmentation files
std::vector<BatchCommand> RefineSteps();      // boundary refinement by graph cut
std::vector<BatchCommand> CoSegmentSteps();   // co-segmentation of the loaded set
std::vector<BatchCommand> FeatureSteps();     // the "Features" tab
std::vector<BatchCommand> ComputedFeatureSteps();  // its "Computed here" group
std::vector<BatchCommand> EvaluateSteps();    // segmentation scores against ground truth
std::vector<BatchCommand> LocalShapeSteps();  // axis and orientation changes
std::vector<BatchCommand> AlignSteps();       // feature alignment
std::vector<BatchCommand> ExportSteps();      // result mapping, rendering and CVT exports
std::vector<BatchCommand> GeodesicSteps();    // geodesic distances (batch only)
