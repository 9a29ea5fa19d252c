#pragma once
// The Start-scan command: every subkey of HKEY_CLASSES_ROOT whose name begins
// with a full stop becomes one row of the extension list, with the shell's
// type name and icons.
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace scan {

// An icon in one of the shell's system image lists; no list when the shell
// answered nothing.
struct ShellIcon {
    HIMAGELIST imageList = nullptr;  // never destroyed
    int index = 0;
};

struct FoundExtension {
    LONG count = 0;          // extensions found so far, this one included
    std::wstring extension;  // without its full stop
    std::wstring typeName;   // the shell's
    // The system image lists of both sizes share their indexes, so both
    // icons carry the index of the small-icon answer.
    ShellIcon smallIcon;
    ShellIcon largeIcon;
};

// What the scan tells the window. Each call ends by processing every pending
// window message; false once the window is gone, and the scan must then stop
// at once and touch nothing.
class ScanTarget {
public:
    virtual ~ScanTarget() = default;
    // Before the first subkey: an earlier scan's rows and images go.
    virtual bool ScanStarted() = 0;
    virtual bool ExtensionFound(const FoundExtension& found) = 0;
    virtual bool ScanFinished(LONG count) = 0;
};

// The progress for the count-th extension: count / 600 * 100, rounded half
// to even, at most 100.
int ProgressPercent(LONG count);

// Runs one whole scan. Returns false when the window went away during it.
bool ScanExtensions(ScanTarget& target);

}  // namespace scan
