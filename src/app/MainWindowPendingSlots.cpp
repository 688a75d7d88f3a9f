// Panel commands that are not built yet: result mapping, features and their
// alignment, axis changes, the rendering and CVT exports. Their buttons are
// already connected; each slot does nothing until its command arrives and
// takes its place in a file of its own.
#include "app/MainWindow.h"

void MainWindow::coseg_changeAxis() {}
void MainWindow::coseg_changeOrient() {}
