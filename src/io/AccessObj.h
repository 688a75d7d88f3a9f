#pragma once
// IO::CAccessObj: reads a Wavefront OBJ file, with the MTL material libraries
// it names, into an in-memory OBJ model (IO::COBJmodel). Reading makes two
// passes over the text: the first counts vertices, normals, texture
// coordinates, triangles and the triangles of each group; the second fills
// arrays of exactly those sizes. Polygons are split into triangle fans.
//
// Vertices, normals and texture coordinates are numbered from 1 as in the
// file (entry 0 of each array is unused). Triangle corner indices are stored
// 1-based and already checked: every stored index lies inside its array (a
// normal or texture index naming none the file has is stored as 0, none,
// after a warning).

#include "base/Vector3.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace IO {

class COBJtriangle {
public:
    int m_vIndices[3] = {0, 0, 0};  // vertex indices (1-based)
    int m_nIndices[3] = {0, 0, 0};  // normal indices, 0 when the form has none
    int m_tIndices[3] = {0, 0, 0};  // texture indices, 0 when the form has none
    int m_material = 0;             // material current when the face was read
};

class COBJgroup {
public:
    std::string m_name;
    int m_nTriangles = 0;
    std::vector<int> m_triangles;  // indices into the model's triangle array
    int m_material = 0;
    COBJgroup* m_next = nullptr;   // the group created before this one
};

class COBJmaterial {
public:
    std::string m_name = "default";
    float m_diffuse[4] = {1.0f, 1.0f, 0.98f, 0.0f};
    float m_ambient[4] = {1.0f, 1.0f, 0.98f, 0.0f};
    float m_specular[4] = {1.0f, 1.0f, 0.98f, 0.0f};
    float m_emissive[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_shininess = 96.0f;
    std::string m_textureMap;
};

class COBJmodel {
public:
    COBJmodel() = default;
    COBJmodel(const COBJmodel&) = delete;
    COBJmodel& operator=(const COBJmodel&) = delete;
    ~COBJmodel();  // frees the group list

    std::string m_pathName;
    int m_nVertices = 0;
    std::vector<Vector3> m_vertices;   // m_nVertices + 1 entries, entry 0 unused
    int m_nNormals = 0;
    std::vector<Vector3> m_normals;    // m_nNormals + 1 entries when non-zero
    int m_nTexCoords = 0;
    std::vector<Vector3> m_texCoords;  // x, y used; m_nTexCoords + 1 when non-zero
    int m_nTriangles = 0;
    std::vector<COBJtriangle> m_triangles;
    int m_nMaterials = 0;
    std::vector<COBJmaterial> m_materials;  // entry 0 is "default"
    int m_nGroups = 0;
    COBJgroup* m_groups = nullptr;     // most recently created first

    // Lookup of the groups by name, so files with many groups stay linear.
    std::unordered_map<std::string, COBJgroup*> m_groupIndex;
    // Lookup of the materials by name (the first of equal names), likewise
    // for files with many materials and material-use statements. The keys
    // view the names in m_materials and are rebuilt whenever that changes.
    std::unordered_map<std::string_view, int> m_materialIndex;
};

class CAccessObj {
public:
    CAccessObj() = default;
    CAccessObj(const CAccessObj&) = delete;
    CAccessObj& operator=(const CAccessObj&) = delete;
    ~CAccessObj();

    // Reads `path` into a new model owned by this reader (replacing any
    // earlier one). Returns false, after a message, when the file cannot be
    // opened or holds input that cannot be read (an unknown v-statement, a
    // malformed vertex or face, an index outside its array); the model is
    // then released. Nothing here ends the process.
    bool objReadOBJ(const char* path);

    // The model read last; null before a successful read.
    COBJmodel* Model() const { return m_pModel; }

    // The two passes over the whole text of the file.
    bool FirstPass(std::string_view text);
    bool SecondPass(std::string_view text);
    // Reads a material library named in the model (found in the model's
    // folder); an unopenable library leaves the materials as they are.
    void ReadMTL(std::string_view name);
    // Index of the first material called `name`; 0, after a message, when
    // there is none.
    int FindMaterial(std::string_view name) const;
    // Rebuilds the model's name lookup after its material list changed.
    void IndexMaterials();
    // The group named `name`, created first when missing.
    COBJgroup* AddGroup(std::string_view name);
    COBJgroup* FindGroup(std::string_view name) const;
    // The folder part of `path`, separator included; "" when it has none.
    static std::string DirName(std::string_view path);

private:
    COBJmodel* m_pModel = nullptr;
};

}  // namespace IO
