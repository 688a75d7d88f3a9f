/*
 * Base model bookkeeping: each instance gets its own serial number, display flags are read with a
 * range check, and the source path and file name are recorded. HasScalableExtent decides from the
 * bounding box whether the model can be scaled, printing the reason when it cannot. The other
 * members here have empty bodies that return false, nothing, or -1 for no selection.
 */
#include "geometry/GeoModel.h"

#include "io/PathUtil.h"

#include <atomic>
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
CGeoModel::CGeoModel()
{
    static std::atomic<std::uint64_t> lastSerialNumber{0};
    // The shared atomic counter gives distinct numbers even when models are built on several
    // threads at once; the first model gets 1.
    m_serialNumber = ++lastSerialNumber;
}

CGeoModel::~CGeoModel() = default;

bool CGeoModel::GetDisplayFlag(int index) const
{
    // Out-of-range indices read as false instead of indexing the flags.
    return index >= 0 && index < kDisplayFlagCount && m_displayFlags[index];
}

void CGeoModel::SetSource(const char* path, int format)
{
    m_filePath = path;
    // Only the name part of the split path is kept as the file name.
    m_fileName = IO::SplitPath(m_filePath).name;
    m_fileFormat = format;
}

bool CGeoModel::HasScalableExtent() const
{
    const float diagonal = (m_bboxMax - m_bboxMin).Length();
    // Accepted only with a positive, finite diagonal; every other case prints why and returns
    // false.
    if (diagonal > 0.0f && std::isfinite(diagonal))
        return true;
    const Vector3 span = m_bboxMax - m_bboxMin;
    const bool finiteBox = std::isfinite(span.x) && std::isfinite(span.y) && std::isfinite(span.z);
    // Example: x from -1e38 to 1e38 gives a finite span of 2e38, but squaring it inside Length
    // overflows to infinity.
    if (finiteBox && diagonal > 0.0f) {
        // Every coordinate is finite, but the box's size overflows float
        // (coordinates near 1e38): no scale can be computed.
        std::fprintf(stderr,
                     "The coordinates of %s are too large (bounding box %g x %g x %g): its size cannot be "
                     "computed, so it is not loaded\n",
                     m_filePath.c_str(), span.x, span.y, span.z);
    } else if (!finiteBox) {
        std::fprintf(stderr,
                     "The coordinates of %s are too large: the bounding box spans more than a float can hold, "
                     "so it is not loaded\n",
                     m_filePath.c_str());
    } else {
        // Reached when the span is finite and the diagonal is 0, meaning the box has no size.
        std::fprintf(stderr,
                     "All positions of %s coincide: the model has no extent to scale, so it is not loaded\n",
                     m_filePath.c_str());
    }
    return false;
}
