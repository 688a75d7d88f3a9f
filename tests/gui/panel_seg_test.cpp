// The panel's segmentation commands run in a real window: OverSeg on a
// loaded cube (its options read from the widgets, the file written beside
// the model, the patch colours in a grabbed frame), the "I/O" group's files
// through the dialog-free entry points, and the batch commands: loading
// models with their patch segmentations, the automatic saves each governed
// by its own "All" box, learning labels, model names and the two
// conversions with their option boxes.
#include "app/CoSegPanel.h"
#include "app/MainWindow.h"
#include "render/DrawHelpers.h"
#include "geometry/TriMesh.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/PanelFixture.h"
#include "gui/support/PanelTestSupport.h"
#include "gui/support/RenderProbe.h"
#include "overseg/OverSeg.h"
#include "view/GLArea.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>
#include <vector>

using namespace guitest;

class PanelSegTest : public PanelFixture {
    Q_OBJECT

public:
    PanelSegTest() : PanelFixture(QSize(1200, 900)) {}

private:
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }
    void click(QPushButton* button) { clickPanelButton(panel(), button); }
    // Models a.off and b.off (cubes of 8 triangles per face), their
    // over-segmentations a_6.txt and b_6.txt (one patch per face) and patch
    // segmentations a_6_seg.txt and b_6_seg.txt.
    void writeTwoSegmentedCubes()
    {
        for (const char* stem : {"a", "b"}) {
            writeSubdividedCubeOff(dir(), QString("%1.off").arg(stem), 2);
            writeIntLines(dir(), QString("%1_6.txt").arg(stem), faceLabels(8, {0, 1, 2, 3, 4, 5}));
        }
        // Opposite faces share a segment, so the label regions are the faces.
        writeIntLines(dir(), "a_6_seg.txt", {0, 0, 1, 1, 2, 2});
        writeIntLines(dir(), "b_6_seg.txt", {2, 2, 0, 0, 1, 1});
    }

private slots:
    // OverSeg with the panel's defaults: 50 patches written to cube_50.txt
    // and shown in their palette colours; nothing coloured before.
    void overSegShowsPatchColours()
    {
        const QString model = writeSubdividedCubeOff(dir(), "cube.off", 6);  // 432 triangles
        m_window->openTriMeshFiles({model});
        Tri::CTriMesh* mesh = current();
        QVERIFY(mesh);
        QCOMPARE(mesh->m_nTriangles, 432);
        m_window->glArea()->resetCamera();

        // The +z face (triangles 0..71) faces the camera.
        const QImage before = m_window->glArea()->grabFramebuffer();
        const RenderProbe::SceneMatrices m = RenderProbe::ReadSceneMatrices(*m_window->glArea());
        std::vector<QPointF> at;
        for (int t = 0; t < 72; ++t) {
            at.push_back(RenderProbe::ToWidget(m, mesh->m_pTriangles[t].m_center));
            QVERIFY2(RenderProbe::IsGrey(RenderProbe::PixelAt(before, at.back())), qPrintable(QString::number(t)));
        }

        const QString console = clickAndCapture(panel().pB_OverSeg);
        QVERIFY2(console.contains("# over-segmentation.\n"), qPrintable(console));
        QVERIFY2(console.contains("# current patches = 50\n"), qPrintable(console));
        QVERIFY(mesh->GetDisplayFlag(kShowLabelColors));

        const std::vector<int> labels = labelsOf(*mesh);
        QCOMPARE(readInts(path("cube_50.txt")), labels);
        for (int l : labels)
            QVERIFY(l >= 0 && l < 50);

        const QImage after = m_window->glArea()->grabFramebuffer();
        std::set<int> frontLabels;
        QSet<QRgb> frontColours;
        for (int t = 0; t < 72; ++t) {
            Draw::Rgb c{};
            QVERIFY(Draw::LabelColor(labels[t], &c));
            const QColor surface = RenderProbe::PixelAt(before, at[t]);
            const QColor expected = RenderProbe::Blend(c.r, c.g, c.b, 0.5f, surface);
            const QColor got = RenderProbe::PixelAt(after, at[t]);
            QVERIFY2(RenderProbe::Near(got, expected, 3),
                     qPrintable(QString("triangle %1: %2, expected %3").arg(t).arg(got.name(), expected.name())));
            frontLabels.insert(labels[t]);
            frontColours.insert(got.rgb());
        }
        QVERIFY2(frontLabels.size() >= 3, "several patches on the visible face");
        QVERIFY(frontColours.size() >= 3);
    }

    // The widgets are read when the button is clicked: the patch count
    // (unreadable or non-positive -> 50), the boundary option by its text,
    // refinement and "All" (every model, else the current one).
    void overSegReadsItsOptions_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("boundary");
        QTest::addColumn<bool>("refine");
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("option");
        QTest::newRow("12, both kinds, all") << "12" << "Concave&Convex" << false << true << 12 << 0;
        QTest::newRow("unreadable, concave, current") << "abc" << "Concave" << false << false << 50 << 1;
        QTest::newRow("negative, convex, refined") << "-3" << "Convex" << true << false << 50 << -1;
        QTest::newRow("blanks, concave, refined, all") << " 20 " << "Concave" << true << true << 20 << 1;
    }
    void overSegReadsItsOptions()
    {
        QFETCH(QString, count);
        QFETCH(QString, boundary);
        QFETCH(bool, refine);
        QFETCH(bool, all);
        QFETCH(int, requested);
        QFETCH(int, option);
        m_window->openTriMeshFiles({writeSubdividedCubeOff(dir(), "a.off", 3), writeSubdividedCubeOff(dir(), "b.off", 3)});
        QCOMPARE(list().GetModelNum(), 2);

        panel().lE_OverSeg_NumPatch->setText(count);
        panel().cB_OverSeg_BoundaryOpt->setCurrentText(boundary);
        QCOMPARE(panel().cB_OverSeg_BoundaryOpt->currentText(), boundary);
        panel().cB_OverSeg_PatchRefine->setChecked(refine);
        panel().cB_OverSeg_All->setChecked(all);
        const QString console = clickAndCapture(panel().pB_OverSeg);
        QCOMPARE(console.contains("refine\n"), refine);
        QCOMPARE(console.contains("  - current model title = a\n"), all);

        for (int i = 0; i < 2; ++i) {
            Tri::CTriMesh* mesh = model(i);
            // What the engine makes of the expected options.
            int k = requested;
            std::vector<int> expected;
            COverSeg overSeg(mesh);
            overSeg.setBoundaryOption(option);
            overSeg.setRefine(refine);
            overSeg.compute(k, expected);
            const QString file = QString("%1_%2.txt").arg(QString::fromStdString(mesh->m_fileName)).arg(k);
            const bool processed = all || i == 1;
            QVERIFY2(exists(file) == processed, qPrintable(file));
            if (processed) {
                QCOMPARE(readInts(path(file)), expected);
                QCOMPARE(labelsOf(*mesh), expected);
            } else {
                QVERIFY(!mesh->GetDisplayFlag(kShowLabelColors));
            }
        }
    }

    // Load Patch, Load Seg., Save and Save Tri Seg with files on disk.
    void ioGroupRoundTripsFiles()
    {
        const QString model = writeSubdividedCubeOff(dir(), "cube.off", 6);  // 72 triangles per face
        m_window->openTriMeshFiles({model});
        Tri::CTriMesh* mesh = current();
        QVERIFY(mesh);

        // One patch per face, and triangle 0 a tiny patch of its own.
        std::vector<int> patches = faceLabels(72, {0, 1, 2, 3, 4, 5});
        patches[0] = 6;
        const QString patchFile = writeIntLines(dir(), "cube_over.txt", patches);
        m_window->loadPatchFile(patchFile);
        QCOMPARE(labelsOf(*mesh), patches);
        QCOMPARE(mesh->m_nPatches, 7);
        QVERIFY(mesh->GetDisplayFlag(kShowLabelColors));
        QVERIFY(!exists("cube_7.txt"));

        // "Refine Patch": the tiny patch joins its face, cube_6.txt is written.
        panel().cB_RefinePatch->setChecked(true);
        m_window->loadPatchFile(patchFile);
        const std::vector<int> faces = faceLabels(72, {0, 1, 2, 3, 4, 5});
        QCOMPARE(mesh->m_nPatches, 6);
        QCOMPARE(labelsOf(*mesh), faces);
        QCOMPARE(readInts(path("cube_6.txt")), faces);
        panel().cB_RefinePatch->setChecked(false);

        // Load Seg.: one segment per patch.
        m_window->loadPatchSegFile(writeIntLines(dir(), "cube_6_seg.txt", {0, 0, 1, 1, 2, 2}));
        const std::vector<int> segments = faceLabels(72, {0, 0, 1, 1, 2, 2});
        QCOMPARE(labelsOf(*mesh), segments);
        QCOMPARE(mesh->m_nPatches, 6);

        // Save: the segment labels under the patch-count name.
        const QString console = clickAndCapture(panel().pB_SavePatchSeg);
        QVERIFY2(console.contains(" # Save patch file: " + path("cube_6.txt")), qPrintable(console));
        QCOMPARE(readInts(path("cube_6.txt")), segments);

        // Save Tri Seg to a chosen name; never over the model file.
        m_window->saveTriSegTo(path("cube.seg"));
        QCOMPARE(readInts(path("cube.seg")), segments);
        QFile modelFile(model);
        QVERIFY(modelFile.open(QIODevice::ReadOnly));
        const QByteArray modelBytes = modelFile.readAll();
        modelFile.close();
        m_window->saveTriSegTo(model);
        QVERIFY(modelFile.open(QIODevice::ReadOnly));
        QCOMPARE(modelFile.readAll(), modelBytes);
        modelFile.close();

        // A patch file of the wrong length and a missing one change nothing:
        // the labels and their colours stay as they were.
        for (const QString& bad : {writeIntLines(dir(), "short.txt", {0, 1, 2}), path("missing.txt")}) {
            StdoutCapture capture;
            m_window->loadPatchFile(bad);
            const QString text = capture.text();
            QVERIFY2(text.contains("ERROR"), qPrintable(text));
            QCOMPARE(labelsOf(*mesh), segments);
            QVERIFY(mesh->GetDisplayFlag(kShowLabelColors));
        }

        // Without a mesh the entry points do nothing (but say why).
        m_window->file_clear_all_models();
        m_window->loadPatchFile(patchFile);
        m_window->saveTriSegTo(path("none.seg"));
        QVERIFY(!exists("none.seg"));
    }

    // Patch Seg. Result loads both models with their labels; the automatic
    // saves write for every model when their own "All" box is checked and
    // for the current model otherwise.
    void autoSavesFollowTheirOwnAllBox_data()
    {
        QTest::addColumn<bool>("triSegAll");
        QTest::addColumn<bool>("segGraphAll");
        QTest::newRow("graph all") << false << true;
        QTest::newRow("tri seg all") << true << false;
        QTest::newRow("both") << true << true;
        QTest::newRow("neither") << false << false;
    }
    void autoSavesFollowTheirOwnAllBox()
    {
        QFETCH(bool, triSegAll);
        QFETCH(bool, segGraphAll);
        writeTwoSegmentedCubes();
        m_window->loadModelsWithPatchSeg({path("a_6_seg.txt"), path("b_6_seg.txt")});
        QCOMPARE(list().GetModelNum(), 2);
        QCOMPARE(wb().RememberedSegFiles().size(), std::size_t(2));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0 - b.off[*]"));
        QVERIFY(m_window->menuRender->isEnabled());
        QCOMPARE(labelsOf(*model(0)), faceLabels(8, {0, 0, 1, 1, 2, 2}));
        QCOMPARE(labelsOf(*model(1)), faceLabels(8, {2, 2, 0, 0, 1, 1}));

        panel().cB_SaveTriSegAll->setChecked(triSegAll);
        panel().cB_SaveSegGraphAll->setChecked(segGraphAll);
        click(panel().pB_SaveTriSeg_Auto);
        QCOMPARE(exists("a_6_seg.seg"), triSegAll);
        QVERIFY(exists("b_6_seg.seg"));
        QCOMPARE(readInts(path("b_6_seg.seg")), faceLabels(8, {2, 2, 0, 0, 1, 1}));
        QVERIFY(!exists("a_6_seg.sc") && !exists("b_6_seg.sc"));

        click(panel().pB_SaveSegGraph_Auto);
        QCOMPARE(exists("a_6_seg.sc"), segGraphAll);
        QVERIFY(exists("b_6_seg.sc"));
        // Each face is a region of its own; a face meets the four faces that
        // are not opposite to it: 12 pairs.
        QCOMPARE(readInts(path("b_6_seg.sc")).size(), std::size_t(24));
        QCOMPARE(labelsOf(*model(1)), faceLabels(8, {0, 1, 2, 3, 4, 5}));
        QCOMPARE(exists("a_6_seg.seg"), triSegAll);  // the graph box saves no segmentation
    }

    // Learning labels and model names for the loaded models, and Patch
    // loading a model from its over-segmentation file.
    void learningLabelsAndModelNames()
    {
        writeTwoSegmentedCubes();
        m_window->loadModelsWithPatch({path("a_6.txt"), path("b_6.txt")});
        QCOMPARE(list().GetModelNum(), 2);
        QCOMPARE(model(0)->m_nPatches, 6);
        QCOMPARE(labelsOf(*model(0)), faceLabels(8, {0, 1, 2, 3, 4, 5}));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0 - b.off[*]"));

        click(panel().pB_SaveLearningLabel);
        for (const char* name : {"a_labels.txt", "b_labels.txt"}) {
            QFile file(path(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), name);
            const QList<QByteArray> lines = file.readAll().split('\n');
            QVERIFY(lines.size() >= 12);
            QCOMPARE(lines[0], QByteArray("label = 0"));
            QCOMPARE(lines[1], QByteArray("1 2 3 4 5 6 7 8 "));
        }

        click(panel().pB_ModelNames);
        QFile names(path("modelnames.txt"));
        QVERIFY(names.open(QIODevice::ReadOnly));
        QCOMPARE(names.readAll(), QByteArray("a\t6\nb\t6\n"));
    }

    // PtchIdx converts each patch segmentation with the three option boxes
    // and unloads its model; the window then has no model again.
    void changePtchIdxFollowsItsBoxes_data()
    {
        QTest::addColumn<bool>("saveSegIdx");
        QTest::addColumn<bool>("ptchIdx2SegIdx");
        QTest::addColumn<bool>("saveSegGraph");
        QTest::newRow("defaults") << false << true << true;
        QTest::newRow("seg idx only") << true << false << false;
    }
    void changePtchIdxFollowsItsBoxes()
    {
        QFETCH(bool, saveSegIdx);
        QFETCH(bool, ptchIdx2SegIdx);
        QFETCH(bool, saveSegGraph);
        writeTwoSegmentedCubes();
        panel().cB_SaveSegIdx->setChecked(saveSegIdx);
        panel().cB_SavePtchIdx2SegIdx->setChecked(ptchIdx2SegIdx);
        panel().cB_SaveSegGraph->setChecked(saveSegGraph);
        m_window->changePtchIdxFiles({path("a_6_seg.txt"), path("b_6_seg.txt")});

        for (const char* stem : {"a_6_seg", "b_6_seg"}) {
            const QString s = QLatin1String(stem);
            QCOMPARE(exists(s + ".fs"), saveSegIdx);
            QCOMPARE(exists(s + ".ps"), ptchIdx2SegIdx);
            QCOMPARE(exists(s + ".sc"), saveSegGraph);
            if (saveSegIdx)
                QCOMPARE(readInts(path(s + ".fs")), faceLabels(8, {0, 1, 2, 3, 4, 5}));
            if (ptchIdx2SegIdx)
                QCOMPARE(readInts(path(s + ".ps")), std::vector<int>({0, 1, 2, 3, 4, 5}));
        }
        QCOMPARE(list().GetModelNum(), 0);
        QVERIFY(!m_window->menuRender->isEnabled());
    }

    // SegIdx on cup_12_gt.seg: cup.off (no cup.obj) is loaded, the "seg" of
    // the name becomes "fs" and "sc", the model is unloaded and the model
    // loaded before stays current.
    void changeSegIdxKeepsThePreviousModel()
    {
        m_window->openTriMeshFiles({writeSubdividedCubeOff(dir(), "first.off", 2)});
        writeSubdividedCubeOff(dir(), "cup.off", 2);
        writeIntLines(dir(), "cup_12_gt.seg", faceLabels(8, {0, 0, 1, 1, 2, 2}));
        panel().cB_SaveSegIdx->setChecked(true);
        m_window->changeSegIdxFiles({path("cup_12_gt.seg")});
        QCOMPARE(readInts(path("cup_12_gt.fs")), faceLabels(8, {0, 1, 2, 3, 4, 5}));
        QCOMPARE(readInts(path("cup_12_gt.sc")).size(), std::size_t(24));
        QCOMPARE(list().GetModelNum(), 1);
        QCOMPARE(QString::fromStdString(current()->m_fileName), QStringLiteral("first"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0 - first.off[*]"));
        QVERIFY(m_window->menuRender->isEnabled());
    }

    // Load Tri Seg: the model named by the file, its labels, the file
    // remembered for the automatic save.
    void loadTriSegRemembersTheFile()
    {
        writeSubdividedCubeOff(dir(), "chair.off", 2);
        writeIntLines(dir(), "chair_gt.txt", faceLabels(8, {3, 1, 4, 1, 5, 9}));
        m_window->loadTriSegFiles({path("chair_gt.txt")});
        QCOMPARE(list().GetModelNum(), 1);
        QCOMPARE(labelsOf(*current()), faceLabels(8, {3, 1, 4, 1, 5, 9}));
        QCOMPARE(wb().RememberedSegFile(current()), QFile::encodeName(path("chair_gt.txt")).toStdString());
        click(panel().pB_SaveTriSeg_Auto);
        QCOMPARE(readInts(path("chair_gt.seg")), faceLabels(8, {3, 1, 4, 1, 5, 9}));
    }
};

QTEST_MAIN(PanelSegTest)
#include "panel_seg_test.moc"
