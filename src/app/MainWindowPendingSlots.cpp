// Panel commands that are not built yet: boundary refinement, result
// mapping, features and their alignment, the rendering and CVT exports.
// Their buttons are already connected; each slot does nothing until its
// command arrives and takes its place in a file of its own.
#include "app/MainWindow.h"

void MainWindow::overseg_map() {}
void MainWindow::coseg_refine_boundary() {}
void MainWindow::coseg_calcStdFeature() {}
void MainWindow::coseg_calcPtchFeature() {}
void MainWindow::coseg_autoCalcFeature() {}
void MainWindow::coseg_loadTriFeature() {}
void MainWindow::coseg_loadVrtFeature() {}
void MainWindow::dalign_loadData() {}
void MainWindow::dalign_alignData() {}
void MainWindow::dalign_saveData() {}
void MainWindow::cvt_load_smp_pts() {}
void MainWindow::cvt_save_file_for_cvt() {}
void MainWindow::coseg_render_saveFiles() {}
