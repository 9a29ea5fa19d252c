#pragma once
// The Start-scan command: every subkey of HKEY_CLASSES_ROOT whose name begins
// with a full stop becomes one row of the extension list, with the shell's
// type name and icons.
#include <windows.h>

#include <string>

#include "shared_fields.h"

namespace scan {

enum class IconBox { Small, Large };

// What the scan needs of the window. Only the window knows its controls.
class ScanTarget {
public:
    virtual ~ScanTarget() = default;

    // Removes the rows and images of an earlier scan.
    virtual void ClearExtensions() = 0;
    virtual void SetBusyPointer(bool busy) = 0;
    // Processes every pending window message. False once the window is gone:
    // the scan must then stop at once and touch nothing.
    virtual bool YieldToMessages() = 0;
    virtual void SetStatusText(const std::wstring& text) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void EnableScanCommand(bool enabled) = 0;
    virtual void EnableFileList(bool enabled) = 0;
    virtual void SetFileFrameCaption(const std::wstring& caption) = 0;
    // Resets a hidden icon box to its background and gives the DC of its
    // persistent image to draw on.
    virtual HDC ResetIconBox(IconBox box) = 0;
    // Stores the pictures of both icon boxes under the key. A key already
    // taken keeps the image stored first.
    virtual void StoreIcons(const std::wstring& imageKey) = 0;
    virtual void AddExtensionRow(const std::wstring& extension, const std::wstring& imageKey,
                                 const std::wstring& typeName) = 0;
    virtual void SelectAndRevealLastRow() = 0;
    virtual void FitFileListColumns() = 0;
};

// The progress for the count-th extension: count / 600 * 100, rounded half
// to even, at most 100.
int ProgressPercent(LONG count);

std::wstring RunningText(LONG count);
std::wstring FileFrameTotalText(LONG count);
std::wstring FinishedText(LONG count);
// The end text of a scan that a failure stopped before the end of the keys.
std::wstring StoppedText(LONG count, LONG status);

// Runs one whole scan. Returns false when the window went away during it.
bool ScanExtensions(ScanTarget& target, SharedFields& fields);

}  // namespace scan
