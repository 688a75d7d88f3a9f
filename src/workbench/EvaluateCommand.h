#pragma once
// The "Evaluate" button of the "Others" tab and the batch step evaluate:
// scores every loaded triangle mesh that carries a segmentation against its
// ground truth (see coseg/SegmentationScores.h for the measures), prints
// them per model and as a mean, and writes them as evaluation.csv.
//
// The segmentation scored is the labels in memory: what Load Tri Seg (the
// remembered file), Load model from: Patch Seg. Result, OverSeg or
// RefineBoundary left there. A model whose labels are all -1 has none and is
// skipped. The ground truth of a model with base <base> (its path without
// the last four characters) and name <name> is
//   - <base>_gt.seg beside it, when no truth folder is given;
//   - <folder>/<name>.seg, else <folder>/<name>_gt.seg, with a folder;
// read as a triangle segmentation file (one number per triangle).

#include "coseg/SegmentationScores.h"
#include "workbench/SegCommandSupport.h"

#include <string>
#include <vector>

struct EvaluateOptions {
    std::string truthFolder;  // "Truth folder": empty = beside each model
};

struct ModelEvaluation {
    std::string model;      // the model's file name without folder and extension
    std::string truthFile;
    int triangles = 0;
    SegScores::Scores scores;
    double setAccuracy = 0.0;  // under the one matching of the whole set
};

struct EvaluateResult : SegCommandResult {
    std::vector<ModelEvaluation> models;  // in list order
    SegScores::Scores mean;               // mean of every score (NaN entries left out)
    double setAccuracy = 0.0;             // mean over the models, one matching for all
    std::string csvPath;                  // "" when nothing was written
    // One line for a window to show: "<n> models: 1-RI ..., GCE ..., ...".
    std::string Summary() const;
};

// The truth file the rules above name for a model, whether or not it exists.
std::string TruthFileFor(const std::string& modelPath, const std::string& modelName,
                         const std::string& truthFolder);

// Fails (and writes nothing) when no model could be scored. A model without
// a segmentation is skipped with a line; one whose ground truth is missing
// or unreadable is skipped with a line and makes the command fail, after
// the others were scored and written.
EvaluateResult cmdEvaluate(Workbench& wb, const EvaluateOptions& options);
