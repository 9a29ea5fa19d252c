// The driver's entry point. The new prefix's class root is recorded here,
// before the first case runs, so that no case depends on running first.
#include <gtest/gtest.h>

#include <cstdio>

#include "e2e/prefix_record.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    outside::RecordTheNewPrefix();
    std::printf("the new prefix has %zu extension keys\n", outside::ExtensionsOfTheNewPrefix().size());
    return RUN_ALL_TESTS();
}
