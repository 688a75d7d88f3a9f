// Material libraries of the OBJ reader: ReadMTL, FindMaterial, DirName.
#include "io/AccessObj.h"

#include "io/FileBuffer.h"
#include "io/TextScanner.h"

#include <climits>
#include <cstdio>

namespace IO {

std::string CAccessObj::DirName(std::string_view path)
{
    // Both separators count, so a library named beside a model is found
    // whether the model's path was written with '/' or '\'.
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

void CAccessObj::ReadMTL(std::string_view name)
{
    COBJmodel& m = *m_pModel;
    const std::string dir = DirName(m.m_pathName);
    const std::string libraryPath = dir + std::string(name);
    std::string text;
    std::string why;
    if (!ReadWholeFile(libraryPath.c_str(), text, &why)) {
        std::fprintf(stderr, "ReadMTL() failed: can't open material file \"%s\" (%s).\n", libraryPath.c_str(),
                     why.c_str());
        return;
    }
    NormaliseCrOnlyLineEnds(text);

    // First scan: one material per statement word beginning with 'n'.
    TextScanner s(text);
    int count = 0;
    for (std::string_view word = s.Word(); !word.empty(); word = s.Word()) {
        if (word[0] == 'n' && count < INT_MAX - 1)
            ++count;
        s.RestOfLine();
    }
    m.m_materials.assign(static_cast<std::size_t>(count) + 1, COBJmaterial());
    m.m_nMaterials = count + 1;

    // Second scan. Every statement takes its values from its own line and the
    // rest of that line is skipped, exactly as the first scan skipped it, so
    // the material count found there is never exceeded.
    s.Rewind();
    int current = 0;
    for (std::string_view word = s.Word(); !word.empty(); word = s.Word()) {
        const std::string_view line = s.RestOfLine();
        COBJmaterial& mat = m.m_materials[static_cast<std::size_t>(current)];
        TextScanner values(line);
        switch (word[0]) {
        case 'n':
            ++current;
            m.m_materials[static_cast<std::size_t>(current)].m_name = std::string(FirstWordOf(line));
            break;
        case 'N': {
            // Shininess is given in 0..1000; the model keeps OpenGL's 0..128.
            float f = 0.0f;
            if (values.Float(f)) {
                f = static_cast<float>(f / 1000.0);
                mat.m_shininess = static_cast<float>(f * 128.0);
            }
            break;
        }
        case 'K': {
            float* colour = nullptr;
            if (word.size() > 1 && word[1] == 'a')
                colour = mat.m_ambient;
            else if (word.size() > 1 && word[1] == 'd')
                colour = mat.m_diffuse;
            else if (word.size() > 1 && word[1] == 's')
                colour = mat.m_specular;
            for (int k = 0; colour && k < 3 && values.Float(colour[k]); ++k) {
            }
            break;
        }
        case 'm':
            mat.m_textureMap = dir + std::string(FirstWordOf(line));
            break;
        default:
            break;
        }
    }
    IndexMaterials();
}

void CAccessObj::IndexMaterials()
{
    COBJmodel& m = *m_pModel;
    m.m_materialIndex.clear();
    m.m_materialIndex.reserve(static_cast<std::size_t>(m.m_nMaterials));
    // emplace keeps the first of equal names, as a search from the front
    // would find it.
    for (int i = 0; i < m.m_nMaterials; ++i)
        m.m_materialIndex.emplace(std::string_view(m.m_materials[static_cast<std::size_t>(i)].m_name), i);
}

int CAccessObj::FindMaterial(std::string_view name) const
{
    const COBJmodel& m = *m_pModel;
    const auto found = m.m_materialIndex.find(name);
    if (found != m.m_materialIndex.end())
        return found->second;
    std::printf("FindMaterial():  can't find material \"%.*s\".\n", static_cast<int>(name.size()), name.data());
    return 0;
}

}  // namespace IO
