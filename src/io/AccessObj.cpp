// The OBJ reader's two passes, the polygon forms and the group list.
#include "io/AccessObj.h"

#include "io/FileBuffer.h"
#include "io/TextScanner.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

namespace IO {

namespace {

// The corner forms of a face; the first corner of a polygon decides.
enum class FaceForm { Vertex, VertexNormal, VertexTextureNormal, VertexTexture };

struct Corner {
    int v = 0, t = 0, n = 0;  // as written (1-based, or negative = relative)
};

// Reads the optional "/t" and "/n" fields after a corner's vertex number.
// A field may be empty ("7//3", "7/2/", "7//"): it is then 0. Returns how
// many slashes there were (0, 1 or 2) and whether the texture field was
// empty.
int ScanCornerFields(TextScanner& s, Corner& corner, bool& emptyTexture)
{
    emptyTexture = false;
    if (!s.Literal('/'))
        return 0;
    emptyTexture = !s.IntAtCursor(corner.t);
    if (!s.Literal('/'))
        return 1;
    s.IntAtCursor(corner.n);
    return 2;
}

// Decides the form of a polygon from its first corner word and reads that
// corner: "v//n" (also "v//") vertex and normal, "v/t/n" (also "v/t/")
// vertex, texture and normal, "v/t" vertex and texture, "v" vertex only.
// False when the word does not begin with a vertex number.
bool ParseFirstCorner(std::string_view word, FaceForm& form, Corner& corner)
{
    corner = Corner();
    TextScanner s(word);
    if (!s.Int(corner.v))
        return false;
    bool emptyTexture = false;
    switch (ScanCornerFields(s, corner, emptyTexture)) {
    case 0:
        form = FaceForm::Vertex;
        break;
    case 1:
        form = FaceForm::VertexTexture;
        break;
    default:
        form = emptyTexture ? FaceForm::VertexNormal : FaceForm::VertexTextureNormal;
        break;
    }
    return true;
}

// Reads the next corner. A corner is there when its vertex number can be
// read; reading crosses line ends, so a polygon ends at the first word that
// does not begin with a number. Its fields are read whatever their form (an
// empty field is 0), and only those of the polygon's form are kept.
bool ScanCorner(TextScanner& s, FaceForm form, Corner& corner)
{
    corner = Corner();
    if (!s.Int(corner.v))
        return false;
    bool emptyTexture = false;
    ScanCornerFields(s, corner, emptyTexture);
    if (form == FaceForm::Vertex || form == FaceForm::VertexNormal)
        corner.t = 0;
    if (form == FaceForm::Vertex || form == FaceForm::VertexTexture)
        corner.n = 0;
    return true;
}

// Reads one polygon after its face word and hands each triangle of its fan,
// (1, 2, 3), (1, 3, 4), ..., (1, k-1, k), to `emit`, which returns false to
// stop. Returns false when the polygon has fewer than three corners or
// `emit` stopped; `shortPolygon` tells which.
template <class Emit>
bool ReadPolygon(TextScanner& s, Emit emit, bool& shortPolygon)
{
    shortPolygon = true;
    FaceForm form;
    Corner first, previous, next;
    if (!ParseFirstCorner(s.Word(), form, first))
        return false;
    if (!ScanCorner(s, form, previous) || !ScanCorner(s, form, next))
        return false;
    shortPolygon = false;
    if (!emit(first, previous, next))
        return false;
    previous = next;
    while (ScanCorner(s, form, next)) {
        if (!emit(first, previous, next))
            return false;
        previous = next;
    }
    return true;
}

// A group statement's name: the rest of its line without the line end, so it
// keeps the blank that separates it from the statement word.
std::string_view GroupName(std::string_view rest)
{
    if (!rest.empty() && rest.back() == '\n')
        rest.remove_suffix(1);
    if (!rest.empty() && rest.back() == '\r')
        rest.remove_suffix(1);
    return rest;
}

// Reads up to `count` floats from one line into `values`; returns how many.
int ScanFloats(std::string_view line, float* values, int count)
{
    TextScanner s(line);
    s.JoinContinuedLines(true);
    int read = 0;
    while (read < count && s.Float(values[read]))
        ++read;
    return read;
}

// `faceStart` is where the face statement stands: reading a short polygon
// runs on into the next statement, so the scanner's own line may be a later
// one. (Lines are counted only here, for the message.)
void PrintShortPolygon(const TextScanner& s, const char* faceStart, const std::string& path)
{
    std::fprintf(stderr, "objReadOBJ(): face with fewer than three corners on line %d in file \"%s\".\n",
                 s.LineNumberAt(faceStart), path.c_str());
}

// Turns a written index into a 1-based one: negative indices count back from
// the last element read so far (-1 = that element). True when the result
// lies inside 1..total.
bool ResolveIndex(int& index, int readSoFar, int total)
{
    if (index < 0)
        index = (index == INT_MIN) ? 0 : readSoFar + 1 + index;
    return index >= 1 && index <= total;
}

}  // namespace

COBJmodel::~COBJmodel()
{
    // Iterative, so a file with very many groups cannot exhaust the stack.
    while (m_groups) {
        COBJgroup* next = m_groups->m_next;
        delete m_groups;
        m_groups = next;
    }
}

CAccessObj::~CAccessObj()
{
    delete m_pModel;
}

bool CAccessObj::objReadOBJ(const char* path)
{
    delete m_pModel;
    m_pModel = nullptr;

    std::string text;
    std::string why;
    if (!ReadWholeFile(path, text, &why)) {
        std::fprintf(stderr, "objReadOBJ() failed: can't open data file \"%s\" (%s).\n", path, why.c_str());
        return false;
    }
    NormaliseCrOnlyLineEnds(text);
    std::unique_ptr<COBJmodel> model(new COBJmodel);
    model->m_pathName = path;
    m_pModel = model.release();

    bool ok = false;
    try {
        ok = FirstPass(text);
        if (ok) {
            COBJmodel& m = *m_pModel;
            m.m_vertices.assign(static_cast<std::size_t>(m.m_nVertices) + 1, Vector3());
            m.m_triangles.assign(static_cast<std::size_t>(m.m_nTriangles), COBJtriangle());
            if (m.m_nNormals)
                m.m_normals.assign(static_cast<std::size_t>(m.m_nNormals) + 1, Vector3());
            if (m.m_nTexCoords)
                m.m_texCoords.assign(static_cast<std::size_t>(m.m_nTexCoords) + 1, Vector3());
            ok = SecondPass(text);
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "objReadOBJ(): not enough memory to read \"%s\".\n", path);
        ok = false;
    }
    if (!ok) {
        delete m_pModel;
        m_pModel = nullptr;
    }
    return ok;
}

bool CAccessObj::FirstPass(std::string_view text)
{
    COBJmodel& m = *m_pModel;
    TextScanner s(text);
    s.JoinContinuedLines(true);
    COBJgroup* group = AddGroup("default");
    m.m_materials.assign(1, COBJmaterial());
    m.m_nMaterials = 1;
    IndexMaterials();

    // Counted wide so that no count can wrap; a file cannot hold more than
    // INT_MAX of anything without running out of bytes first, but check.
    long long nVertices = 0, nNormals = 0, nTexCoords = 0, nTriangles = 0;
    for (;;) {
        const std::string_view word = s.Word();
        if (word.empty())
            break;
        switch (word[0]) {
        case '#':
            s.SkipPhysicalLine();
            break;
        case 'm':
            ReadMTL(FirstWordOf(s.RestOfLine()));
            break;
        case 'g':
            group = AddGroup(GroupName(s.RestOfLine()));
            break;
        case 'v':
            if (word.size() == 1) {
                ++nVertices;
            } else if (word[1] == 'n') {
                ++nNormals;
            } else if (word[1] == 't') {
                ++nTexCoords;
            } else {
                std::printf("FirstPass(): Unknown token \"%.*s\".\n", static_cast<int>(word.size()),
                            word.data());
                return false;
            }
            s.RestOfLine();
            break;
        case 'f': {
            const char* faceStart = s.Position();
            bool shortPolygon = false;
            auto count = [&](const Corner&, const Corner&, const Corner&) {
                ++nTriangles;
                ++group->m_nTriangles;
                return group->m_nTriangles < INT_MAX;
            };
            if (!ReadPolygon(s, count, shortPolygon)) {
                if (shortPolygon)
                    PrintShortPolygon(s, faceStart, m.m_pathName);
                else
                    std::fprintf(stderr, "objReadOBJ(): too many triangles in file \"%s\".\n",
                                 m.m_pathName.c_str());
                return false;
            }
            break;
        }
        default:  // comments and every other statement
            s.RestOfLine();
            break;
        }
    }
    if (nVertices >= INT_MAX || nNormals >= INT_MAX || nTexCoords >= INT_MAX || nTriangles >= INT_MAX) {
        std::fprintf(stderr, "objReadOBJ(): too many elements in file \"%s\".\n", m.m_pathName.c_str());
        return false;
    }
    m.m_nVertices = static_cast<int>(nVertices);
    m.m_nNormals = static_cast<int>(nNormals);
    m.m_nTexCoords = static_cast<int>(nTexCoords);
    m.m_nTriangles = static_cast<int>(nTriangles);
    for (COBJgroup* g = m.m_groups; g; g = g->m_next) {
        g->m_triangles.assign(static_cast<std::size_t>(g->m_nTriangles), 0);
        g->m_nTriangles = 0;  // the second pass counts again as it fills
    }
    return true;
}

bool CAccessObj::SecondPass(std::string_view text)
{
    COBJmodel& m = *m_pModel;
    TextScanner s(text);
    s.JoinContinuedLines(true);
    int vertex = 1, normal = 1, texCoord = 1, triangle = 0;
    int material = 0;
    COBJgroup* group = FindGroup("default");
    const char* faceStart = nullptr;
    const char* firstUnknownAttribute = nullptr;  // a face naming a normal or texture coordinate the file lacks

    // Stores one fan triangle after resolving and checking its indices.
    auto store = [&](const Corner& a, const Corner& b, const Corner& c) {
        if (triangle >= m.m_nTriangles || group->m_nTriangles >= static_cast<int>(group->m_triangles.size()))
            return false;  // cannot happen: both passes read the same statements
        COBJtriangle& t = m.m_triangles[static_cast<std::size_t>(triangle)];
        const Corner* corners[3] = {&a, &b, &c};
        for (int k = 0; k < 3; ++k) {
            int v = corners[k]->v, n = corners[k]->n, tc = corners[k]->t;
            if (!ResolveIndex(v, vertex - 1, m.m_nVertices)) {
                std::fprintf(stderr,
                             "objReadOBJ(): face corner %d/%d/%d on line %d refers to no vertex read "
                             "(file has %d) in file \"%s\".\n",
                             corners[k]->v, corners[k]->t, corners[k]->n, s.LineNumberAt(faceStart), m.m_nVertices,
                             m.m_pathName.c_str());
                return false;
            }
            // Normals and texture coordinates are never used by a model, so
            // a corner naming one the file does not have (common in exported
            // files) only earns a warning; the index is kept as 0 (none), so
            // that no stored index lies outside its array.
            const bool normalKnown = n == 0 || ResolveIndex(n, normal - 1, m.m_nNormals);
            const bool texCoordKnown = tc == 0 || ResolveIndex(tc, texCoord - 1, m.m_nTexCoords);
            if (!normalKnown || !texCoordKnown) {
                if (!firstUnknownAttribute)
                    firstUnknownAttribute = faceStart;
                if (!normalKnown)
                    n = 0;
                if (!texCoordKnown)
                    tc = 0;
            }
            t.m_vIndices[k] = v;
            t.m_nIndices[k] = n;
            t.m_tIndices[k] = tc;
        }
        t.m_material = material;
        group->m_triangles[static_cast<std::size_t>(group->m_nTriangles++)] = triangle;
        ++triangle;
        return true;
    };

    for (;;) {
        const std::string_view word = s.Word();
        if (word.empty())
            break;
        switch (word[0]) {
        case '#':
            s.SkipPhysicalLine();
            break;
        case 'v': {
            float xyz[3] = {0.0f, 0.0f, 0.0f};
            const std::string_view line = s.RestOfLine();
            if (word.size() == 1 || word[1] == 'n') {
                if (ScanFloats(line, xyz, 3) != 3) {
                    std::fprintf(stderr,
                                 "objReadOBJ(): a %s statement needs three numbers on line %d in file "
                                 "\"%s\".\n",
                                 word.size() == 1 ? "vertex (v)" : "normal (vn)", s.LineNumberAt(line.data()),
                                 m.m_pathName.c_str());
                    return false;
                }
                if (word.size() == 1 &&
                    !(std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]))) {
                    std::fprintf(stderr, "objReadOBJ(): vertex coordinates are not finite on line %d in file \"%s\".\n",
                                 s.LineNumberAt(line.data()), m.m_pathName.c_str());
                    return false;
                }
                if (word.size() == 1)
                    m.m_vertices[static_cast<std::size_t>(vertex++)] = Vector3(xyz[0], xyz[1], xyz[2]);
                else
                    m.m_normals[static_cast<std::size_t>(normal++)] = Vector3(xyz[0], xyz[1], xyz[2]);
            } else {  // vt: u and an optional v; a third value is ignored
                ScanFloats(line, xyz, 2);
                m.m_texCoords[static_cast<std::size_t>(texCoord++)] = Vector3(xyz[0], xyz[1], 0.0f);
            }
            break;
        }
        case 'u':
            material = FindMaterial(FirstWordOf(s.RestOfLine()));
            group->m_material = material;
            break;
        case 'g':
            group = FindGroup(GroupName(s.RestOfLine()));
            if (!group)
                return false;  // cannot happen: the first pass made every group
            group->m_material = material;
            break;
        case 'f': {
            faceStart = s.Position();
            bool shortPolygon = false;
            if (!ReadPolygon(s, store, shortPolygon)) {
                if (shortPolygon)
                    PrintShortPolygon(s, faceStart, m.m_pathName);
                return false;
            }
            break;
        }
        default:  // comments, material libraries and every other statement
            s.RestOfLine();
            break;
        }
    }
    if (firstUnknownAttribute)
        std::fprintf(stderr,
                     "objReadOBJ(): warning: faces name normals or texture coordinates the file does not have "
                     "(first on line %d) in file \"%s\"; they are not used.\n",
                     s.LineNumberAt(firstUnknownAttribute), m.m_pathName.c_str());
    return true;
}

COBJgroup* CAccessObj::FindGroup(std::string_view name) const
{
    const auto found = m_pModel->m_groupIndex.find(std::string(name));
    return found == m_pModel->m_groupIndex.end() ? nullptr : found->second;
}

COBJgroup* CAccessObj::AddGroup(std::string_view name)
{
    if (COBJgroup* existing = FindGroup(name))
        return existing;
    COBJgroup* group = new COBJgroup;
    group->m_name = std::string(name);
    group->m_next = m_pModel->m_groups;
    m_pModel->m_groups = group;
    ++m_pModel->m_nGroups;
    m_pModel->m_groupIndex.emplace(group->m_name, group);
    return group;
}

}  // namespace IO
