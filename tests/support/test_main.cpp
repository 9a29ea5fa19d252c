// Entry point of every test program: the common controls and the window
// classes are set up once, and the code page asked for is checked, so that a
// run under the wrong locale fails loudly instead of passing quietly.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "window/main_window.h"

int main(int argc, char** argv) {
    if (!ui::MainWindow::RegisterWindowClass(GetModuleHandleW(nullptr))) {
        std::fprintf(stderr, "cannot register the window classes\n");
        return 1;
    }
    if (const char* expected = std::getenv("BRISVANE_EXPECT_ACP")) {
        const UINT acp = GetACP();
        if (acp != static_cast<UINT>(std::atoi(expected))) {
            std::fprintf(stderr, "expected ANSI code page %s, got %u\n", expected, acp);
            return 1;
        }
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
