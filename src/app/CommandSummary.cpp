/*
 * Builds the status bar's one-line command summary from plain values. SummarizeCommand collects up
 * to three parts in a fixed order: the cancel line, the written files, then the problem. It joins
 * them with "; " after the title and the model count, and uses "done, no file written" when none
 * apply. problem() prefers the result's note and appends the first non-empty console error in
 * parentheses, unless the note already contains it. Cancel and problem parts are cut to kMaxPart
 * characters.
 */
#include "app/CommandSummary.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t kMaxPart = 240;

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

std::string fileNameOf(const std::string& path)
{
    // Only '/' counts as a separator; a path without one is returned whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string trimmed(std::string text)
{
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    while (!text.empty() && blank(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// A console error line without its markers ("  $$ ERROR: ...!").
std::string errorText(const std::string& line)
{
    std::string text = trimmed(line);
    // Example: "  $$ ERROR: no faces!" is trimmed, loses its leading "$$ ", then its "ERROR:"
    // prefix, then its trailing "!", leaving "no faces".
    while (!text.empty() && (text.front() == '$' || text.front() == ' '))
        text.erase(0, 1);
    if (text.rfind("ERROR:", 0) == 0)
        text = trimmed(text.substr(6));
    while (!text.empty() && (text.back() == '!' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string shortened(std::string text)
{
    // A longer text keeps its first 237 characters plus "...", so the part is exactly 240
    // characters long.
    if (text.size() > kMaxPart)
        text = text.substr(0, kMaxPart - 3) + "...";
    return text;
}

std::string modelsText(int models)
{
    if (models <= 0)
        return "no model";
    return std::to_string(models) + (models == 1 ? " model" : " models");
}

std::string problem(const CommandSummaryInput& input)
{
    std::string console;
    // The first error line that still has text after stripping wins, and later lines are ignored.
    for (const std::string& line : input.errorLines) {
        console = errorText(line);
        if (!console.empty())
            break;
    }
    // A successful result contributes no note, so only a console error line can then make a
    // problem.
    const std::string note = input.ok ? std::string() : trimmed(firstLine(input.note));
    if (note.empty())
        return console;
    // The note is the command's own account (it may say what to do); the
    // console line adds the reason when the note does not already hold it.
    if (console.empty() || note.find(console) != std::string::npos)
        return note;
    return note + " (" + console + ")";
}

std::string cancelText(const CommandSummaryInput& input)
{
    std::size_t start = 0;
    while (start < input.note.size()) {
        const std::size_t end = std::min(input.note.find('\n', start), input.note.size());
        const std::string line = input.note.substr(start, end - start);
        // The first note line containing lowercase "cancelled" is used as it stands; with no such
        // line the bare word is used.
        if (line.find("cancelled") != std::string::npos)
            return line;
        start = end + 1;
    }
    return "cancelled";
}

}  // namespace

std::string SummarizeCommand(const CommandSummaryInput& input)
{
    std::vector<std::string> parts;
    if (input.cancelled)
        parts.push_back(shortened(cancelText(input)));
    if (!input.files.empty()) {
        std::string written = "wrote " + fileNameOf(input.files.front());
        // Example: ["out/a.txt", "b.txt", "c.txt"] gives "wrote a.txt and 2 more files".
        const std::size_t more = input.files.size() - 1;
        if (more > 0)
            written += " and " + std::to_string(more) + (more == 1 ? " more file" : " more files");
        parts.push_back(written);
    }
    const std::string trouble = problem(input);
    if (!trouble.empty())
        parts.push_back("ERROR: " + shortened(trouble));
    if (parts.empty())
        parts.push_back("done, no file written");

    std::string summary = input.title + " (" + modelsText(input.models) + "): ";
    for (std::size_t i = 0; i < parts.size(); ++i)
        summary += (i ? "; " : "") + parts[i];
    return summary;
}
