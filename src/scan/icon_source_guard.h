#pragma once
// Decides, before the shell is asked for an extension's icon, whether every
// file the shell would read for it is safe to read. The shell's loader runs
// inside this process: a malformed icon file it reads would end the scan and
// the window with it. An extension whose icon source fails the check is asked
// for its type name only, so the bad file costs that row its icon and nothing
// more.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace scan {

class IconSourceGuard {
public:
    // Whether the shell may look up the icon of this name, exactly as the
    // scan hands it to the shell. Each file is checked once per guard: a
    // scan makes a new one, so a file mended between scans is seen anew.
    bool MayAskForIcon(const std::wstring& name);

    // The files the shell may read for this name's icon, as full paths.
    static std::vector<std::wstring> IconFilesOf(const std::wstring& name);

private:
    std::map<std::wstring, bool> verdictByFile_;
};

}  // namespace scan
