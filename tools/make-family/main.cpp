// make-family: writes a family of meshes with ground-truth part labels.
//
//   make-family [--family=goblets|quadrupeds] [--count=8] [--seed=1]
//               [--triangles=6000] FOLDER
//
// Writes FOLDER/<name>.off and FOLDER/<name>_gt.seg for every model (names
// goblet00, goblet01, ... or quadruped00, ...). Exit status 0 on success,
// 1 when a file could not be written, 2 for a usage error.
#include "ShapeFamily.h"

#include "base/Console.h"

#include <cstdlib>
#include <string>

namespace {

// Printed to standard output for --help and -h, and after the reason on every usage error.
const char* const kUsage =
    "usage: make-family [--family=goblets|quadrupeds] [--count=N] [--seed=S] [--triangles=T] FOLDER\n"
    "  --family     goblets (base, stem, cup) or quadrupeds (body, head, legs, tail); goblets\n"
    "  --count      models to make (1..1000); 8\n"
    "  --seed       seed of the random proportions; 1\n"
    "  --triangles  about how many triangles per model (100..1000000); 6000\n"
    "Writes FOLDER/<name>.off and FOLDER/<name>_gt.seg (one part label per triangle).\n";

// A whole number in [lo, hi], the whole text read.
bool parseInt(const std::string& text, long lo, long hi, long& value)
{
    // Empty text is rejected here because strtol would parse it as 0 with `end` already at the
    // terminator, so "--seed=" would pass.
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // Trailing characters such as "8x" fail the terminator check; text outside long's range is
    // clamped by strtol and then fails the bounds.
    return *end == '\0' && value >= lo && value <= hi;
}

int usageError(const std::string& why)
{
    // Returning 2 lets each caller pass the result straight back as main's exit status.
    Console::SayError("make-family: " + why + "\n" + kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    family::FamilyOptions options;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The argument is split at the first '='. Without one, the value is empty, so a bare
        // "--count" or "--family" is rejected by its parser.
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : arg.substr(eq + 1);
        long number = 0;
        // Compared against the whole argument, so "--help=x" falls through to the unknown-option
        // branch.
        if (arg == "--help" || arg == "-h") {
            Console::Say(kUsage);
            return 0;
        } else if (name == "--family") {
            if (!family::ParseFamily(value, options.family))
                return usageError("unknown family '" + value + "'");
        } else if (name == "--count") {
            if (!parseInt(value, 1, 1000, number))
                return usageError("--count needs a number from 1 to 1000");
            options.count = static_cast<int>(number);
        } else if (name == "--seed") {
            if (!parseInt(value, 0, 4294967295L, number))
                return usageError("--seed needs a number from 0 to 4294967295");
            options.seed = static_cast<std::uint32_t>(number);
        } else if (name == "--triangles") {
            if (!parseInt(value, 100, 1000000, number))
                return usageError("--triangles needs a number from 100 to 1000000");
            options.triangles = static_cast<int>(number);
        } else if (arg.rfind("--", 0) == 0) {
            return usageError("unknown option " + arg);
        } else if (folder.empty()) {
            folder = arg;
        } else {
            return usageError("one folder only");
        }
    }
    if (folder.empty())
        return usageError("no folder given");

    // All models are built before any file is written. The first write failure exits with 1, and
    // files already written stay in place.
    for (const family::FamilyModel& model : family::MakeFamily(options)) {
        std::string error;
        if (!family::WriteFamilyModel(model, folder, error)) {
            Console::SayError("make-family: " + error + "\n");
            return 1;
        }
        Console::SayF("%s/%s.off: %zu triangles\n", folder.c_str(), model.name.c_str(), model.mesh.triangles.size());
    }
    return 0;
}
