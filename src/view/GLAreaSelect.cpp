// GLArea::selectRegion: turns a press/release pair of a select-mode drag into
// the model operation chosen by the list's select code (element x shape).
#include "view/GLArea.h"

#include "geometry/GeoModel.h"
#include "workbench/ModelList.h"

namespace {

// Select codes: element (-1 vertices, 1 faces) times shape (1 singly,
// 2 rectangle, 3 circle).
constexpr int kVertexSingly = -1;
constexpr int kVerticesInRect = -2;
constexpr int kVerticesInCircle = -3;
constexpr int kFaceSingly = 1;
constexpr int kFacesInRect = 2;
constexpr int kFacesInCircle = 3;

}  // namespace

// `anchor` is the press and `p` the release position, in widget pixels. Both
// are turned into window coordinates (y up) and tested against the model's
// elements projected with the scene matrix that paintGL draws with. A rect or
// circle uses both points; a single pick uses the release position only.
void GLArea::selectRegion(const QPoint& anchor, const QPoint& p)
{
    if (!theModelList || !theModelList->HasCurrentModel())
        return;
    CGeoModel* model = theModelList->GetCurrentModel();
    if (!pushSceneMatrix())
        return;
    const QPoint p0 = toWindowCoords(anchor);
    const QPoint p1 = toWindowCoords(p);
    // Point clouds have neither faces nor a single pick.
    const bool cloud = model->GetModelType() == kModelPtCloud;
    switch (theModelList->GetSelectCode()) {
    case kVertexSingly:
        if (!cloud)
            model->SelectSingle(p1.x(), p1.y(), true);
        break;
    case kVerticesInRect:
        model->SelectVerticesInRect(p0.x(), p0.y(), p1.x(), p1.y());
        break;
    case kVerticesInCircle:
        model->SelectVerticesInCircle(p0.x(), p0.y(), p1.x(), p1.y());
        break;
    case kFaceSingly:
        if (!cloud)
            model->SelectSingle(p1.x(), p1.y(), false);
        break;
    case kFacesInRect:
        if (!cloud)
            model->SelectFacesInRect(p0.x(), p0.y(), p1.x(), p1.y());
        break;
    case kFacesInCircle:
        if (!cloud)
            model->SelectFacesInCircle(p0.x(), p0.y(), p1.x(), p1.y());
        break;
    default:
        break;  // no such selection
    }
    popSceneMatrix();
    update();
}
