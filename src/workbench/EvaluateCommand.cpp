// Scores of the loaded segmentations against their ground-truth files, on
// the console and in evaluation.csv.
#include "workbench/EvaluateCommand.h"

#include "base/Console.h"
#include "base/Progress.h"
#include "coseg/LabelFileIO.h"
#include "geometry/TriMesh.h"
#include "io/AtomicFile.h"
#include "io/PathUtil.h"
#include "workbench/FeatureCommandSupport.h"
#include "workbench/OutputGuard.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

using Scores = SegScores::Scores;

// The score fields in their column order, with their CSV names and the
// names the console uses.
struct Field {
    const char* column;
    const char* label;
    // A pointer to the Scores member, so one loop can read or set the same field in any Scores.
    double Scores::*member;
};
// This order fixes the console line, the CSV columns and their header alike; a field added here
// appears in all three and in the mean.
const Field kFields[] = {
    {"rand_index_error", "1-RI", &Scores::randIndexError},
    {"gce", "GCE", &Scores::gce},
    {"lce", "LCE", &Scores::lce},
    {"hamming", "HD", &Scores::hamming},
    {"hamming_rm", "Rm", &Scores::hammingRm},
    {"hamming_rf", "Rf", &Scores::hammingRf},
    {"cut_discrepancy", "CD", &Scores::cutDiscrepancy},
    {"accuracy", "Acc", &Scores::accuracy},
};

// `v` with `decimals` decimals, or `none` when it is not a number.
std::string formatted(double v, int decimals, const char* none)
{
    // NaN marks a score that could not be computed; it shows as "n/a" on the console and as an
    // empty CSV field.
    if (std::isnan(v))
        return none;
    char text[32];
    // %.*f takes the decimal count from the arguments: 0.123456 with 4 gives "0.1235".
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// A score as the console and the window show it.
std::string number(double v)
{
    return formatted(v, 4, "n/a");
}

std::string scoreLine(const Scores& s)
{
    std::string line;
    // The separator goes before every field but the first: "1-RI = 0.1000, GCE = 0.0500, ...".
    for (const Field& f : kFields)
        line += std::string(line.empty() ? "" : ", ") + f.label + " = " + number(s.*f.member);
    return line;
}

bool hasSegmentation(const Tri::CTriMesh& mesh)
{
    // Any triangle with a label of 0 or more counts as segmented.
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        if (mesh.m_pTriangles[t].m_label >= 0)
            return true;
    return false;
}

bool fileExists(const std::string& path)
{
    std::error_code ec;
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

// The ground-truth labels of `mesh` from `path`; false after a message.
bool readTruth(const Tri::CTriMesh& mesh, const std::string& path, std::vector<int>& truth)
{
    LabelFile::Values read;
    std::string why;
    if (!LabelFile::ReadValues(path, LabelFile::NumberForm::TruncatedFloat,
                               static_cast<std::size_t>(mesh.m_nTriangles), read, why)) {
        LabelFile::PrintFileProblem(path, why);
        return false;
    }
    // A non-empty text means the count of values read does not fit the mesh's triangles; it is
    // printed like a read problem.
    why = LabelFile::CountProblem(read, mesh.m_nTriangles, "triangles");
    if (!why.empty()) {
        LabelFile::PrintFileProblem(path, why);
        return false;
    }
    truth = read.values;
    return true;
}

// The mean of each field over the models, NaN entries left out (NaN when
// every entry is NaN).
Scores meanOf(const std::vector<ModelEvaluation>& models)
{
    Scores mean;
    for (const Field& f : kFields) {
        double sum = 0.0;
        int count = 0;
        for (const ModelEvaluation& m : models)
            if (!std::isnan(m.scores.*f.member)) {
                sum += m.scores.*f.member;
                ++count;
            }
        // Example: 0.2, NaN and 0.4 give a sum of 0.6 over a count of 2, so 0.3.
        mean.*f.member = count > 0 ? sum / count : std::nan("");
    }
    return mean;
}

std::string csvText(const std::string& text)
{
    // Quotes only texts holding a comma, quote or newline, doubling inner quotes: a"b,c becomes
    // "a""b,c".
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// A number as the CSV holds it: "%.6f", an empty field for NaN.
std::string csvNumber(double v)
{
    return formatted(v, 6, "");
}

std::string csvRow(const std::string& model, const std::string& truth, const std::string& triangles,
                   const Scores& s, double setAccuracy)
{
    // The triangle count arrives as text so that the mean row can leave it empty.
    std::string row = csvText(model) + "," + csvText(truth) + "," + triangles;
    for (const Field& f : kFields)
        row += "," + csvNumber(s.*f.member);
    return row + "," + csvNumber(setAccuracy) + "\n";
}

std::string csvContent(const EvaluateResult& result)
{
    std::string text = "model,truth,triangles";
    for (const Field& f : kFields)
        text += std::string(",") + f.column;
    text += ",set_accuracy\n";
    for (const ModelEvaluation& m : result.models)
        text += csvRow(m.model, m.truthFile, std::to_string(m.triangles), m.scores, m.setAccuracy);
    // The last row is the mean, named "mean", with empty truth and triangle fields.
    return text + csvRow("mean", "", "", result.mean, result.setAccuracy);
}

}  // namespace

std::string TruthFileFor(const std::string& modelPath, const std::string& modelName,
                         const std::string& truthFolder)
{
    // Beside the model: the last four characters, such as ".off", give way to "_gt.seg", so
    // /m/chair.off names /m/chair_gt.seg.
    if (truthFolder.empty())
        return IO::DropLastChars(modelPath, 4) + "_gt.seg";
    std::string folder = truthFolder;
    // folder is not empty here, so back() is defined; a separator is added unless one already ends
    // it.
    if (folder.back() != '/' && folder.back() != '\\')
        folder += IO::kNativeSeparator;
    const std::string plain = folder + modelName + ".seg";
    const std::string suffixed = folder + modelName + "_gt.seg";
    // The plain name wins when it exists and also when neither exists, so a missing truth is
    // reported under the plain name; the _gt name is used only when it alone exists.
    return fileExists(plain) || !fileExists(suffixed) ? plain : suffixed;
}

std::string EvaluateResult::Summary() const
{
    if (models.empty())
        return "No segmentation scored.";
    std::string text = std::to_string(models.size()) + (models.size() == 1 ? " model: " : " models: ");
    text += scoreLine(mean);
    text += "; set accuracy (one matching) = " + number(setAccuracy);
    return text;
}

EvaluateResult cmdEvaluate(Workbench& wb, const EvaluateOptions& options)
{
    EvaluateResult result;
    // Without any mesh the result carries the reason and no heading is printed.
    if (!SegSupport::AnyMeshOrSayWhy(wb, result))
        return result;
    Console::Say(" # coseg: Evaluate segmentations against ground truth" +
                 (options.truthFolder.empty() ? std::string(" (<model>_gt.seg)")
                                              : " (truth folder " + options.truthFolder + ")") +
                 "\n");

    const std::vector<Tri::CTriMesh*> meshes = FeatureSupport::ValidMeshes(wb);
    std::vector<CLabelOverlap> overlaps;
    std::vector<std::string> truthFiles;
    std::string firstModelPath;
    try {
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            Tri::CTriMesh& mesh = *meshes[i];
            // The step covers skipped models too, so the front end counts every valid mesh.
            Progress::ModelStep step(static_cast<int>(i + 1), static_cast<int>(meshes.size()), mesh.m_fileName);
            if (!hasSegmentation(mesh)) {
                // Not an error: a set may hold models loaded for other reasons.
                Console::Say("  - " + mesh.m_fileName + ": no segmentation (every label is -1); skipped\n");
                continue;
            }
            const std::string truthFile = TruthFileFor(mesh.m_filePath, mesh.m_fileName, options.truthFolder);
            // A missing truth fails the command but not the loop: the other models are still
            // scored and the CSV is still written.
            if (!fileExists(truthFile)) {
                Console::Say("  - " + mesh.m_fileName + ": no ground truth " + truthFile + "; skipped\n");
                result.fail("no ground truth " + truthFile);
                continue;
            }
            std::vector<int> truth;
            if (!readTruth(mesh, truthFile, truth)) {
                result.fail("cannot read " + truthFile);
                continue;
            }
            const std::string remembered = wb.RememberedSegFile(&mesh);
            Console::Say("  - " + mesh.m_fileName + (remembered.empty() ? "" : " (" + remembered + ")") +
                         " against " + truthFile + "\n");
            const std::vector<int> labels = SegScores::TriangleLabels(mesh);
            ModelEvaluation evaluation;
            evaluation.model = mesh.m_fileName;
            evaluation.truthFile = truthFile;
            evaluation.triangles = mesh.m_nTriangles;
            evaluation.scores = SegScores::Score(mesh, labels, truth);
            Console::Say("     " + scoreLine(evaluation.scores) + "\n");
            result.models.push_back(evaluation);
            // result.models, overlaps and truthFiles grow together, one entry per scored model, so
            // entry i of the set matching belongs to result.models[i].
            overlaps.emplace_back(labels, truth, SegScores::TriangleAreas(mesh));
            truthFiles.push_back(truthFile);
            if (firstModelPath.empty())
                firstModelPath = mesh.m_filePath;
            // Polled only after a model was scored; the skips above continue before reaching it.
            Progress::ThrowIfCancelled();
        }
    } catch (const Progress::Cancelled&) {
        // A cancel discards every score gathered so far, so neither the result nor the disk holds
        // part of a run.
        Console::Say("  $$ Cancelled: Evaluate stopped; nothing written.\n");
        result.cancelled = true;
        result.models.clear();
        return result;
    }
    // Failures noted for missing or unreadable truths stay in result alongside this one.
    if (result.models.empty()) {
        Console::Say("  $$ ERROR: no model has both a segmentation and a ground truth; nothing written!\n");
        result.fail("no segmentation could be scored");
        return result;
    }

    const SegScores::SetMatching set = SegScores::SetAccuracy(overlaps);
    for (std::size_t i = 0; i < result.models.size(); ++i)
        result.models[i].setAccuracy = i < set.accuracies.size() ? set.accuracies[i] : std::nan("");
    result.setAccuracy = set.accuracies.empty() ? std::nan("") : set.meanAccuracy;
    result.mean = meanOf(result.models);
    Console::SayF("  - mean of %zu model(s): %s\n", result.models.size(), scoreLine(result.mean).c_str());
    Console::Say("  - accuracy with one label matching for the whole set = " + number(result.setAccuracy) + "\n");

    // The CSV goes into the folder of the first scored model, even when the others lie elsewhere.
    const std::string csvPath = IO::SplitPath(firstModelPath).folder + "evaluation.csv";
    // The truth files are passed to the guard as the inputs of this output.
    if (OutputGuard::Refuse(wb, csvPath, truthFiles)) {
        result.fail(csvPath + " not overwritten");
        return result;
    }
    // The whole text is built first and written atomically, so a failed write leaves no half file.
    if (!IO::WriteTextFileAtomically(csvPath, csvContent(result))) {
        LabelFile::PrintWriteError(csvPath);
        result.fail("could not write " + csvPath);
        return result;
    }
    // Set only after a successful write, so an empty csvPath tells the caller that nothing was
    // written.
    result.csvPath = csvPath;
    Console::Say("  - scores written to " + csvPath + "\n");
    return result;
}
