// Sorting the extension list by a clicked column.
#include "window/main_window.h"

void MainWindow::OnFileListColumnClick(int column) { (void)column; }
