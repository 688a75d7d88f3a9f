// IO::CAccessOff::ReadMesh: OFF meshes. Lines are read as pieces of at most
// 1022 characters and counted from 1 (comments and empty lines included) for
// the messages; everything after the last announced face is ignored.
// ReadPoints lives in a file of its own.

#include "io/AccessOff.h"

#include "io/OffLines.h"
#include "io/TextLines.h"

#include <algorithm>
#include <cstdio>

namespace IO {

namespace {

// Face lines are split at blanks and tabs; the line end belongs to no token,
// so a line "3 0 1 \n" lacks its third corner instead of gaining a 0.
bool isFaceSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads the face line's tokens: the first (the corner count) is skipped,
// the next up to three are read as atoi would. Returns how many tokens there
// were, at most 4.
int readFaceTokens(const char* p, const char* end, int* corners)
{
    int count = 0;
    while (count < 4) {
        while (p < end && isFaceSeparator(*p))
            ++p;
        if (p == end)
            break;
        if (count > 0) {
            while (p < end && (*p == '\v' || *p == '\f'))  // atoi's other white space
                ++p;
            corners[count - 1] = ScanAtoi(p, end);
        }
        while (p < end && !isFaceSeparator(*p))  // rest of the token
            ++p;
        ++count;
    }
    return count;
}

}  // namespace

// Fills m_meshData with the file's vertices and triangles (the first three
// corners of each face). Returns false, after a message on standard error,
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
            if (ContainsWord(p, end, "OFF"))
                continue;
            if (!ReadOffCounts(p, end, line, path, 0, nVertices, nFaces))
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

        if (static_cast<int>(m_meshData.m_triangles.size()) < nFaces) {
            int corners[3];
            if (readFaceTokens(p, end, corners) < 4) {
                std::fprintf(stderr, "Syntax error with face on line %d in file %s\n", line,
                             path);
                return fail();
            }
            for (int k = 0; k < 3; ++k) {
                if (corners[k] < 0 || corners[k] >= nVertices) {
                    std::fprintf(stderr, "Face index %d out of range 0..%d on line %d in file %s\n",
                                 corners[k], nVertices - 1, line, path);
                    return fail();
                }
            }
            m_meshData.AddTriangle(corners[0], corners[1], corners[2]);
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
    if (m_meshData.m_nTriangles != nFaces)
        std::fprintf(stderr, "Expected %d faces, but read only %d faces in file %s\n", nFaces,
                     m_meshData.m_nTriangles, path);
    if (m_meshData.m_nTriangles == 0) {
        std::fprintf(stderr, "No triangles in file %s\n", path);
        return fail();
    }
    return true;
}

}  // namespace IO
