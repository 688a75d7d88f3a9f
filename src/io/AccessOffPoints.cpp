// IO::CAccessOff::ReadPoints: the vertices of an OFF file as a point set.
// Opening, line reading and counting, comments, the "OFF" keyword line and
// the header follow ReadMesh; only the announced vertex lines are read and
// every later line (faces included) is ignored.

#include "io/AccessOff.h"

#include "io/OffLines.h"
#include "io/TextLines.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace IO {

// Fills m_meshData with the file's vertices (no triangles). Returns false,
// after a message on standard error, when the file cannot be read, has no or
// a malformed header, or a malformed or non-finite vertex line. Fewer vertex
// lines than announced is only a warning: the vertices read are kept.
bool CAccessOff::ReadPoints(const char* path)
{
    m_meshData.Clear();
    CTextLines lines;
    if (!OpenOffLines(path, lines))
        return false;

    bool haveHeader = false;
    int nVertices = 0;
    auto fail = [this]() {
        m_meshData.Clear();
        return false;
    };

    const char* begin = nullptr;
    const char* end = nullptr;
    while (lines.Next(begin, end)) {
        const char* p = SkipSpace(begin, end);
        if (p == end || *p == '#')
            continue;
        const int line = lines.LineNumber();

        if (!haveHeader) {
            int nFaces = 0;  // any count: faces are not read
            const OffHeaderLine header = ReadOffHeaderLine(p, end, line, path, INT_MIN, nVertices, nFaces);
            if (header == OffHeaderLine::Keyword)
                continue;
            if (header == OffHeaderLine::Error)
                return fail();
            haveHeader = true;
            // A vertex line takes at least 5 bytes, so a lying header cannot
            // make us reserve more than the file could hold.
            m_meshData.m_vertices.reserve(
                std::min<std::size_t>(static_cast<std::size_t>(nVertices), lines.Size() / 5 + 1));
            continue;
        }

        Vector3 position;
        if (!ReadOffVertex(p, end, line, path, position))
            return fail();
        m_meshData.AddVertex(position);
        if (static_cast<int>(m_meshData.m_vertices.size()) == nVertices)
            break;  // every later line is ignored
    }

    if (!haveHeader) {
        std::fprintf(stderr, "No OFF header found in file %s\n", path);
        return fail();
    }
    m_meshData.SyncCounts();
    if (m_meshData.m_nVertices != nVertices)
        std::fprintf(stderr, "Expected %d vertices, but read only %d vertices in file %s\n", nVertices,
                     m_meshData.m_nVertices, path);
    return true;
}

}  // namespace IO
