#pragma once
// Ctrl+C on a list: its selected rows go to the clipboard as text, one line
// a row, a tab between the columns, as spreadsheets and editors take them.
#include <windows.h>

#include <string>

#include "win32/controls.h"

namespace ui {

// True for the copy key, Ctrl+C, as a list reports the key going down.
bool IsCopyKey(WORD virtualKey);
// The selected rows' first columns, as lines of tab-separated texts.
std::wstring SelectedRowsText(const win32::ListView& list, int columns);
// Puts those rows on the clipboard in its Unicode format; with no row
// selected the clipboard keeps what it had.
void CopySelectedRows(const win32::ListView& list, int columns);

}  // namespace ui
