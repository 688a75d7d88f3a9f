#pragma once
// Families of closed, connected, manifold triangle meshes with ground-truth
// part labels, for trying co-segmentation on sets whose parts are known:
//
//   Goblets     surfaces of revolution: base (0), stem (1), cup (2), in
//               varied proportions (foot, stem length and knob, bowl shape).
//   Quadrupeds  four-legged figures by box modelling and Catmull-Clark
//               subdivision: body (0), head with neck (1), legs (2), tail (3).
//
// Labels are the same parts across a family. Model i of a family depends
// only on the family, the seed and i (not on how many models are made), and
// the same arguments give the same meshes, bit for bit, on every run.

#include "FamilyMesh.h"

#include <cstdint>
#include <string>
#include <vector>

namespace family {

enum class Family { Goblets, Quadrupeds };

struct FamilyOptions {
    Family family = Family::Goblets;
    int count = 8;
    std::uint32_t seed = 1;
    // About how many triangles a model gets; models vary around it by up to
    // a quarter (goblets) or take the subdivision level nearest to it
    // (quadrupeds: about 1000, 2000, 4000, 8000 or 16000).
    int triangles = 6000;
};

struct FamilyModel {
    // "goblet00", "quadruped03", ...: no "_", so that the workbench's file
    // conventions (a model's name ends at the first "_" of a patch or
    // segmentation file) find the model of goblet00_30.txt or goblet00_gt.seg.
    std::string name;
    FamilyMesh mesh;
};

// "goblets" / "quadrupeds"; false for any other text.
bool ParseFamily(const std::string& text, Family& family);
const char* FamilyText(Family family);
// The part names in label order.
std::vector<std::string> PartNames(Family family);

FamilyModel MakeGoblet(std::uint32_t seed, int index, int triangles);
FamilyModel MakeQuadruped(std::uint32_t seed, int index, int triangles);
std::vector<FamilyModel> MakeFamily(const FamilyOptions& options);

// Writes <folder>/<name>.off (the mesh) and <folder>/<name>_gt.seg (one
// "%d" label per line, triangle order), each to a temporary name renamed
// into place. False, with `error` saying which file and why, on failure.
bool WriteFamilyModel(const FamilyModel& model, const std::string& folder, std::string& error);

}  // namespace family
