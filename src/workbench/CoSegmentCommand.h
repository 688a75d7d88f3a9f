#pragma once
// The "Co-Segment" button: consistent parts for every loaded model with
// patches, in one run over the whole set (see coseg/CoSegmenter.h for the
// method). Per model it writes
//
//   <model>_<P>_cs.txt   one part label per patch (P = the model's patch
//                        count): the patch segmentation Load Seg. reads
//   <model>_<P>_cs.seg   one part label per triangle
//
// (<model> = the model's path without its last four characters) and shows
// the parts in the part colours, part k in the same colour on every model.
// The models' labels then hold parts while m_nPatches still counts patches,
// as after Load Seg.; a second run on the same models starts again from the
// patches the first one replaced (as long as the labels are still the parts
// it wrote).

#include "workbench/SegCommandSupport.h"

#include <map>
#include <string>
#include <vector>

class CGeoModel;

struct CoSegmentOptions {
    int parts = 3;            // "#Parts"
    int bins = 16;            // "Bins (k)": histogram bins per descriptor
    bool sdf = true;          // "SDF"
    bool agd = true;          // "AGD"
    bool gcurv = true;        // "GCurv"
    bool cg = true;           // "CG"
    bool valueFiles = false;  // "Value files": every descriptor from its value file
};

// Bounds of the two counts; the command refuses values outside them.
constexpr int kMaxCoSegParts = 64;
constexpr int kMaxCoSegBins = 1000;

// The counts a "#Parts" or "Bins (k)" text asks for: its decimal value
// (blanks around it allowed) when positive, else the default (3, 16).
int ParsePartCount(const std::string& text);
int ParseBinCount(const std::string& text);

// What a co-segmentation replaced, per model: the patch labels it read and
// the part labels it wrote.
struct CoSegmentMemory {
    struct Entry {
        std::vector<int> patches;
        std::vector<int> parts;
        int patchCount = 0;
    };
    std::map<const CGeoModel*, Entry> models;
};

// Co-segments every valid mesh of the list that has patch information and
// whose descriptor values can be had (the others are named and left out).
// Prints a heading, a line per model and per stage, and fails, saying why,
// when there is no model to work on, an option is out of range, no model is
// left, or the clustering cannot be done (nothing is then changed). With no
// histogram checked the LPS rows alone describe the patches. A file that cannot be written (or is refused) is reported
// and noted; the labels are set all the same. The front end repaints.
SegCommandResult cmdCoSegment(Workbench& wb, const CoSegmentOptions& options);
