/*
 * Builds a family of generated models and writes each one as an OFF mesh plus a ground-truth label
 * file. MakeFamily calls the goblet or quadruped generator once per index with the same seed, so
 * model i does not depend on how many models are requested. WriteFamilyModel builds both texts in
 * memory first and then writes the mesh before the labels. ParseFamily accepts exactly the strings
 * FamilyText returns, so the two always agree.
 */
#include "ShapeFamily.h"

#include "io/AtomicFile.h"

#include <cerrno>
#include <cstring>

namespace family {

namespace {

bool writeFile(const std::string& path, const std::string& text, std::string& error)
{
    if (IO::WriteTextFileAtomically(path, text))
        return true;
    // The system error text is appended only when errno is nonzero at this point; otherwise the
    // message names just the path.
    error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
}

}  // namespace

bool ParseFamily(const std::string& text, Family& family)
{
    // Matching is exact and case-sensitive with no trimming, so "Goblets" or " goblets" is
    // rejected.
    for (Family f : {Family::Goblets, Family::Quadrupeds})
        if (text == FamilyText(f)) {
            family = f;
            return true;
        }
    return false;
}

const char* FamilyText(Family family)
{
    return family == Family::Quadrupeds ? "quadrupeds" : "goblets";
}

std::vector<std::string> PartNames(Family family)
{
    if (family == Family::Quadrupeds)
        return {"body", "head", "legs", "tail"};
    return {"base", "stem", "cup"};
}

std::vector<FamilyModel> MakeFamily(const FamilyOptions& options)
{
    std::vector<FamilyModel> models;
    for (int i = 0; i < options.count; ++i)
        models.push_back(options.family == Family::Quadrupeds ? MakeQuadruped(options.seed, i, options.triangles)
                                                              : MakeGoblet(options.seed, i, options.triangles));
    return models;
}

bool WriteFamilyModel(const FamilyModel& model, const std::string& folder, std::string& error)
{
    const FamilyMesh& mesh = model.mesh;
    // OFF header: vertex count, face count, then 0 for the edge count.
    std::string off = "OFF\n" + std::to_string(mesh.positions.size()) + " " + std::to_string(mesh.triangles.size()) +
                      " 0\n";
    char line[128];
    for (const Point& p : mesh.positions) {
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", p[0], p[1], p[2]);
        off += line;
    }
    for (const auto& t : mesh.triangles) {
        std::snprintf(line, sizeof line, "3 %d %d %d\n", t[0], t[1], t[2]);
        off += line;
    }
    std::string seg;
    // One label per line in mesh.labels order, which the .seg reader takes as triangle order.
    for (int label : mesh.labels)
        seg += std::to_string(label) + "\n";
    const std::string stem = folder + "/" + model.name;
    // Because of the short-circuit, the _gt.seg file is not attempted when writing the .off file
    // fails, and `error` names the first failing file.
    return writeFile(stem + ".off", off, error) && writeFile(stem + "_gt.seg", seg, error);
}

}  // namespace family
