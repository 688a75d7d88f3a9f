/*
 * Shows the workbench's model list as a table, one row per model in list order, rebuilt wholesale
 * by refresh() from the list each time it is called. Model meshes and point clouds supply their
 * own counts; other model types show "-" in every count column. The same positionText() string
 * feeds both the dock title and any caller that wants the current model's place in the list. A
 * click on any cell emits modelActivated with the row number, which equals the model's list index
 * because refresh() fills rows in list order.
 */
#include "app/ModelListDock.h"

#include "geometry/PtCloud.h"
#include "geometry/TriMesh.h"
#include "workbench/Workbench.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>

#include <map>
#include <string>

namespace {

// Decodes the stored path with Qt's file-name encoding and keeps only its last component, e.g.
// "/data/cow.off" gives "cow.off".
QString fileNameOf(const CGeoModel& model)
{
    return QFileInfo(QFile::decodeName(model.GetFilePath())).fileName();
}

// Items get no ItemIsEditable flag, so they stay read-only even if the edit triggers change; an
// empty tool tip is not set at all.
QTableWidgetItem* cell(const QString& text, const QString& toolTip = QString())
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (!toolTip.isEmpty())
        item->setToolTip(toolTip);
    return item;
}

// A negative value shows "-", marking a count the model type does not have.
QTableWidgetItem* numberCell(long long value)
{
    QTableWidgetItem* item = cell(value < 0 ? QStringLiteral("-") : QString::number(value));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

ModelListDock::ModelListDock(QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("dWidget_Models"));
    setWindowTitle(tr("Models"));
    m_table = new QTableWidget(0, kColumnCount);
    m_table->setObjectName(QStringLiteral("tbl_Models"));
    m_table->setHorizontalHeaderLabels(
        {tr("#"), tr("File"), tr("Vertices"), tr("Triangles"), tr("Patches"), tr("Remembered segmentation")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setToolTip(tr("The loaded models; click a row to make that model current"));
    setWidget(m_table);
    // The column is dropped: any cell of a row stands for the whole model.
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int) { emit modelActivated(row); });
}

// The index is shown 1-based: current index 1 in a list of 4 gives "cow.off (2/4)".
QString ModelListDock::positionText(const Workbench& wb)
{
    const CModelList& list = wb.m_modelList;
    if (!list.HasCurrentModel())
        return QString();
    return QStringLiteral("%1 (%2/%3)")
        .arg(fileNameOf(*list.GetCurrentModel()))
        .arg(list.GetCurrentIndex() + 1)
        .arg(list.GetModelNum());
}

// setRowCount trims or adds rows, and every cell is replaced through setItem, which deletes the
// item it replaces.
void ModelListDock::refresh(const Workbench& wb)
{
    const CModelList& list = wb.m_modelList;
    const int count = list.GetModelNum();
    m_table->setRowCount(count);
    // Keyed by the raw path bytes; maps each path to the first row that holds it.
    std::map<std::string, int> firstRowOfFile;
    for (int i = 0; i < count; ++i) {
        const CGeoModel& model = *list.GetModel(i);
        // -1 stays for counts the type has not got, shown as "-" by numberCell.
        long long vertices = -1, triangles = -1, patches = -1;
        if (model.GetModelType() == kModelTriMesh) {
            const auto& mesh = static_cast<const Tri::CTriMesh&>(model);
            vertices = mesh.m_nVertices;
            triangles = mesh.m_nTriangles;
            patches = mesh.m_nPatches;
        } else if (model.GetModelType() == kModelPtCloud) {
            vertices = static_cast<const Pts::CPtCloud&>(model).PointCount();
        }
        const QString path = QFile::decodeName(model.GetFilePath());
        QString name = fileNameOf(model);
        // emplace never overwrites, so a third copy still names the first row: models 0 and 2 from
        // one file give row 3 the name "cow.off (same file as #1)".
        const auto [first, isNew] = firstRowOfFile.emplace(model.m_filePath, i);
        if (!isNew)
            name += tr(" (same file as #%1)").arg(first->second + 1);
        // With no remembered file the segmentation cell's text and tool tip stay empty.
        const std::string segFile = wb.RememberedSegFile(&model);
        const QString seg = QFile::decodeName(segFile.c_str());

        m_table->setItem(i, kIndex, numberCell(i + 1));
        m_table->setItem(i, kFile, cell(name, path));
        m_table->setItem(i, kVertices, numberCell(vertices));
        m_table->setItem(i, kTriangles, numberCell(triangles));
        m_table->setItem(i, kPatches, numberCell(patches));
        m_table->setItem(i, kSegmentation, cell(QFileInfo(seg).fileName(), seg));

        // The row counts as current only when both the index and the model pointer agree.
        const bool current = i == list.GetCurrentIndex() && list.GetCurrentModel() == &model;
        if (current)
            m_table->item(i, kIndex)->setText(QStringLiteral("\u25B6 %1").arg(i + 1));
        for (int c = 0; c < kColumnCount; ++c) {
            QFont font = m_table->item(i, c)->font();
            font.setBold(current);
            m_table->item(i, c)->setFont(font);
        }
    }
    // Cleared first, so no row stays selected when the list has no current model.
    m_table->clearSelection();
    if (list.HasCurrentModel()) {
        m_table->selectRow(list.GetCurrentIndex());
        m_table->scrollToItem(m_table->item(list.GetCurrentIndex(), kIndex));
    }
    // Sized after all rows are filled so the widest text decides.
    m_table->resizeColumnsToContents();
    const QString position = positionText(wb);
    setWindowTitle(position.isEmpty() ? tr("Models") : tr("Models - %1").arg(position));
}
