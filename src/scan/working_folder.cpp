#include "scan/working_folder.h"

#include <windows.h>

namespace scan {

bool LeaveUserWorkingFolder() {
    SetDllDirectoryW(L"");
    wchar_t system[MAX_PATH + 1]{};
    const UINT units = GetSystemDirectoryW(system, MAX_PATH);
    return units > 0 && units < MAX_PATH && SetCurrentDirectoryW(system) != FALSE;
}

}  // namespace scan
