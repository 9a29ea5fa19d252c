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
    // False for a name with a NUL inside, shown with the NUL made visible:
    // the shell and the registry's entry points take names that end at
    // their first NUL, and would read the key the name is cut to, another
    // key's data, so neither the shell nor the details are asked about it.
    bool readable = true;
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
    // While the scan passes over a long run of keys that are no extension,
    // at least every few tens of milliseconds, so that the user never waits.
    virtual bool KeepAnswering() = 0;
    // The end of the keys, or a name too long for the fixed buffers.
    virtual bool ScanFinished(LONG count) = 0;
    // Any other failure to enumerate, which stopped the scan before the end.
    virtual bool ScanStopped(LONG count, LONG status) = 0;
};

// The progress for the count-th extension: count / 600 * 100, rounded half
// to even, at most 100.
int ProgressPercent(LONG count);

// Runs one whole scan. Returns false when the window went away during it.
bool ScanExtensions(ScanTarget& target);

}  // namespace scan
