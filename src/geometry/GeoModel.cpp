#include "geometry/GeoModel.h"

#include "io/PathUtil.h"

#include <cmath>
#include <cstdio>

bool CGeoModel::LoadModel(const char*, int) { return false; }
bool CGeoModel::SaveModel(const char*, int) { return false; }
void CGeoModel::ClearData() {}
void CGeoModel::UnifyScale() {}
bool CGeoModel::IsValid() const { return false; }
void CGeoModel::PrintInfo() {}
void CGeoModel::DrawModel() {}
void CGeoModel::SetRenderMode(int) {}
void CGeoModel::DrawAttributes() {}
void CGeoModel::SetDisplayFlag(int, bool) {}
int CGeoModel::SelectSingle(int, int, bool) { return -1; }
void CGeoModel::SelectVerticesInRect(int, int, int, int) {}
void CGeoModel::SelectVerticesInCircle(int, int, int, int) {}
void CGeoModel::SelectFacesInCircle(int, int, int, int) {}
void CGeoModel::SelectFacesInRect(int, int, int, int) {}
void CGeoModel::ClearSelection(int) {}
void CGeoModel::ClearAllSelections() {}
CGeoModel::~CGeoModel() = default;

bool CGeoModel::GetDisplayFlag(int index) const
{
    return index >= 0 && index < kDisplayFlagCount && m_displayFlags[index];
}

void CGeoModel::SetSource(const char* path, int format)
{
    m_filePath = path;
    m_fileName = IO::SplitPath(m_filePath).name;
    m_fileFormat = format;
}

bool CGeoModel::HasScalableExtent() const
{
    const float diagonal = (m_bboxMax - m_bboxMin).Length();
    if (diagonal > 0.0f && std::isfinite(diagonal))
        return true;
    std::fprintf(stderr,
                 "All positions of %s coincide (or are not finite): the model has no extent "
                 "to scale, so it is not loaded\n",
                 m_filePath.c_str());
    return false;
}
