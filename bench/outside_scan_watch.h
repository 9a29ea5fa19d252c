#pragma once
// A scan of the real brisvane.exe chosen from another process with real
// clicks, as a user chooses 开始扫描, and watched from there: the time to the
// end texts, and looks at the list while it runs, to see whether the user
// would have seen it blank.
#include <chrono>
#include <vector>

#include "e2e/remote_process.h"

namespace bench {

struct BlankLook {
    double atMs = 0;  // since the click on the command
    int rows = 0;     // the rows the list held
    // A second look right after: a list caught between erasing its rows and
    // drawing them again flashes blank, one left blank stays so.
    double againAfterMs = 0;
    bool blankAgain = false;
};

struct OutsideScanWatch {
    bool ended = false;
    double commandToEndMs = 0;  // from the click on the command to the first look at the end texts
    int looks = 0;
    int looksWithRows = 0;
    int looksBeforeFirstRow = 0;
    int unansweredLooks = 0;       // the list did not say how many rows it had in time
    std::vector<BlankLook> blank;  // looks while the list held rows and showed none
    // The look itself checked on the list before and after the scan: empty,
    // it must be seen blank; full, it must not.
    bool emptyListSeenBlank = false;
    bool fullListSeenBlank = true;
};

// Chooses the scan command through the menu with real clicks, then until the
// end texts show (or the limit is up) looks at the status text about every
// 20 ms and at the list every `lookEvery`.
OutsideScanWatch WatchScanFromOutside(const outside::ProgramUnderTest& program, std::chrono::milliseconds lookEvery,
                                      std::chrono::seconds limit);

}  // namespace bench
