// IO::CAccessOff::ReadMesh: OFF meshes. Lines are read as pieces of at most
// 1022 characters and counted from 1 (comments and empty lines included) for
// the messages; everything after the last announced face is ignored.
// Polygons are split into triangle fans; one console line says how many.
// ReadPoints lives in a file of its own.

#include "io/AccessOff.h"

#include "base/Console.h"
#include "io/OffLines.h"
#include "io/TextLines.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace IO {

namespace {

// Face lines are split at blanks and tabs; the line end belongs to no token,
// so a line "3 0 1 \n" lacks its third corner instead of gaining a 0.
bool isFaceSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads up to `wanted` tokens of a face line as atoi would, appending them
// to `values`. Returns false when the line holds fewer.
bool readFaceTokens(const char*& p, const char* end, int wanted, std::vector<int>& values)
{
    for (int count = 0; count < wanted; ++count) {
        while (p < end && isFaceSeparator(*p))
            ++p;
        if (p == end)
            return false;
        while (p < end && (*p == '\v' || *p == '\f'))  // atoi's other white space
            ++p;
        values.push_back(ScanAtoi(p, end));
        while (p < end && !isFaceSeparator(*p))  // rest of the token
            ++p;
    }
    return true;
}

// The corners of a face line "n i0 i1 ...". A polygon (n > 3) gives its n
// corners; any other count (3, or a count that is missing its meaning)
// gives the first three corners, as every triangle file is read. What
// follows the corners (face colours) is ignored. False when the line holds
// fewer corners than that.
bool readFaceCorners(const char* p, const char* end, std::vector<int>& corners)
{
    corners.clear();
    std::vector<int> count;
    if (!readFaceTokens(p, end, 1, count))
        return false;
    // A line of at most CTextLines::kMaxPieceLength characters holds fewer
    // corners than that, so a huge count cannot make us reserve much.
    const int wanted = count[0] > 3 ? std::min<int>(count[0], static_cast<int>(end - p)) : 3;
    if (count[0] > 3 && wanted < count[0])
        return false;
    return readFaceTokens(p, end, wanted, corners);
}

}  // namespace

// Fills m_meshData with the file's vertices and triangles (polygons split
// into fans). Returns false, after a message on standard error,
// when the file cannot be read, has no header, a malformed header, vertex or
// face line, a corner outside the vertex range, fewer vertices than
// announced, or no triangle at all. Fewer faces than announced is a warning.
bool CAccessOff::ReadMesh(const char* path)
{
    m_meshData.Clear();
    CTextLines lines;
    if (!OpenOffLines(path, lines))
        return false;

    bool haveHeader = false;
    int nVertices = 0;
    int nFaces = 0;
    int facesRead = 0;
    int polygons = 0;  // faces of more than three corners
    std::vector<int> corners;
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
            const OffHeaderLine header = ReadOffHeaderLine(p, end, line, path, 0, nVertices, nFaces);
            if (header == OffHeaderLine::Keyword)
                continue;
            if (header == OffHeaderLine::Error)
                return fail();
            haveHeader = true;
            // Each vertex line takes at least 5 bytes and each face line 7,
            // so a lying header cannot make us reserve more than the file
            // could hold.
            const std::size_t bytes = lines.Size();
            m_meshData.m_vertices.reserve(
                std::min<std::size_t>(static_cast<std::size_t>(nVertices), bytes / 5 + 1));
            m_meshData.m_triangles.reserve(
                std::min<std::size_t>(static_cast<std::size_t>(nFaces), bytes / 7 + 1));
            continue;
        }

        if (static_cast<int>(m_meshData.m_vertices.size()) < nVertices) {
            Vector3 position;
            if (!ReadOffVertex(p, end, line, path, position))
                return fail();
            m_meshData.AddVertex(position);
            continue;
        }

        if (facesRead < nFaces) {
            if (!readFaceCorners(p, end, corners)) {
                std::fprintf(stderr, "Syntax error with face on line %d in file %s\n", line,
                             path);
                return fail();
            }
            for (const int corner : corners) {
                if (corner < 0 || corner >= nVertices) {
                    std::fprintf(stderr, "Face index %d out of range 0..%d on line %d in file %s\n",
                                 corner, nVertices - 1, line, path);
                    return fail();
                }
            }
            // A polygon becomes the fan (0, 1, 2), (0, 2, 3), ... as in OBJ files.
            for (std::size_t k = 2; k < corners.size(); ++k)
                m_meshData.AddTriangle(corners[0], corners[k - 1], corners[k]);
            if (corners.size() > 3)
                ++polygons;
            ++facesRead;
            continue;
        }
        break;  // lines after the last announced face are ignored
    }

    if (!haveHeader) {
        std::fprintf(stderr, "No OFF header found in file %s\n", path);
        return fail();
    }
    m_meshData.SyncCounts();
    if (m_meshData.m_nVertices < nVertices) {
        std::fprintf(stderr, "Expected %d vertices, but read only %d vertices in file %s\n",
                     nVertices, m_meshData.m_nVertices, path);
        return fail();
    }
    if (facesRead != nFaces)
        std::fprintf(stderr, "Expected %d faces, but read only %d faces in file %s\n", nFaces,
                     facesRead, path);
    if (m_meshData.m_nTriangles == 0) {
        std::fprintf(stderr, "No triangles in file %s\n", path);
        return fail();
    }
    if (polygons > 0)
        Console::SayF("%d polygons split into triangles in file %s\n", polygons, path);
    return true;
}

}  // namespace IO
