/*
 * Shared OFF reading steps over a CTextLines buffer: loading the file, classifying a header line
 * as keyword or counts, and parsing vertex coordinates. Each step prints its own message naming
 * the path, and the line when it has one, then returns a status for the caller to act on.
 */
#include "io/OffLines.h"

#include "io/TextLines.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace IO {

bool OpenOffLines(const char* path, CTextLines& lines)
{
    bool openFailed = false;
    // openFailed tells an open failure from a read failure, and Failure() supplies the reason in
    // both cases.
    if (lines.Load(path, openFailed))
        return true;
    std::fprintf(stderr, openFailed ? "Unable to open file %s: %s\n" : "Unable to read file %s: %s\n", path,
                 lines.Failure().c_str());
    return false;
}

bool ReadOffCounts(const char* p, const char* end, int line, const char* path, int minFaces, int& nVertices,
                   int& nFaces)
{
    int nEdges = 0;  // read, never used
    // All three integers must scan before the range checks run; E is required even though it is
    // unused, and V = 0 is refused.
    if (ScanInt(p, end, nVertices) && ScanInt(p, end, nFaces) && ScanInt(p, end, nEdges) && nVertices > 0 &&
        nFaces >= minFaces)
        return true;
    std::fprintf(stderr, "Syntax error reading header on line %d in file %s\n", line, path);
    return false;
}

OffHeaderLine ReadOffHeaderLine(const char* p, const char* end, int line, const char* path, int minFaces,
                                int& nVertices, int& nFaces)
{
    const std::string_view text(p, static_cast<std::size_t>(end - p));
    // The keyword is looked for anywhere on the line, so "COFF" and "NOFF" match too; in "OFF8 6
    // 12" the counts are scanned from just past the three letters.
    const std::size_t keyword = text.find("OFF");
    if (keyword != std::string_view::npos) {
        const char* rest = SkipSpace(p + keyword + 3, end);
        // A keyword followed only by space or a comment makes a keyword line; anything else after
        // it is taken as the counts.
        if (rest == end || *rest == '#')
            return OffHeaderLine::Keyword;
        p = rest;
    }
    return ReadOffCounts(p, end, line, path, minFaces, nVertices, nFaces) ? OffHeaderLine::Counts
                                                                          : OffHeaderLine::Error;
}

bool ReadOffVertex(const char* p, const char* end, int line, const char* path, Vector3& position)
{
    if (!ScanFloat(p, end, position.x) || !ScanFloat(p, end, position.y) || !ScanFloat(p, end, position.z)) {
        std::fprintf(stderr, "Syntax error with vertex coordinates on line %d in file %s\n", line, path);
        return false;
    }
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        // A number beyond the float range ("1e39") reads as infinity too.
        std::fprintf(stderr, "Vertex coordinates are not finite on line %d in file %s\n", line, path);
        return false;
    }
    return true;
}

}  // namespace IO
