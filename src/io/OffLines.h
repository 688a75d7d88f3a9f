#pragma once
// The steps an OFF mesh and an OFF point set read alike: opening the file,
// the header's keyword and counts and the vertex lines. Each prints its message (with
// the file and the line number) on standard error when it fails.

#include "base/Vector3.h"

namespace IO {

class CTextLines;

// Loads the file into `lines`: "Unable to open file <path>" or "Unable to
// read file <path>" on failure.
bool OpenOffLines(const char* path, CTextLines& lines);

// The counts line "V F E": three integers, V > 0 and F >= minFaces.
bool ReadOffCounts(const char* p, const char* end, int line, const char* path, int minFaces, int& nVertices,
                   int& nFaces);

// A header line before the counts have been read: the keyword line
// ("OFF", "COFF", "NOFF", ...) is skipped unless the counts follow the
// keyword on the same line ("OFF 836 1696 0"), also glued to it
// ("OFF8 6 12"); any other line is the counts line.
enum class OffHeaderLine { Keyword, Counts, Error };
OffHeaderLine ReadOffHeaderLine(const char* p, const char* end, int line, const char* path, int minFaces,
                                int& nVertices, int& nFaces);

// A vertex line: three finite coordinates.
bool ReadOffVertex(const char* p, const char* end, int line, const char* path, Vector3& position);

}  // namespace IO
