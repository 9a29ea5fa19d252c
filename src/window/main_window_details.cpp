// The window's side of the type details.
#include "window/main_window.h"

void MainWindow::OnFileListClick(const NMITEMACTIVATE& click) { (void)click; }
void MainWindow::OnFileListItemChanged(const NMLISTVIEW& change) { (void)change; }
void MainWindow::ShowTypeDetails() {}
