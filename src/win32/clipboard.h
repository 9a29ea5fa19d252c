#pragma once
// Putting text on the clipboard in its Unicode format.
#include <windows.h>

#include <string>

namespace win32 {

// Replaces the clipboard's contents with the text, as CF_UNICODETEXT.
// False when the clipboard is held by another program or out of memory.
bool CopyTextToClipboard(HWND owner, const std::wstring& text);

}  // namespace win32
