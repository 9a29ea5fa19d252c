#include "e2e/shared_program.h"

#include <gtest/gtest.h>

#include <memory>

#include "e2e/synthetic_class_root.h"
#include "e2e/window_parts.h"

namespace outside {

namespace {

std::unique_ptr<ProgramUnderTest> program;
bool scannedImports = false;

class CloseSharedProgram : public ::testing::Environment {
public:
    void TearDown() override {
        if (!program) return;
        DWORD exitCode = 1;
        EXPECT_TRUE(program->Close(&exitCode)) << "brisvane.exe did not end cleanly: exit code " << exitCode;
        program.reset();
    }
};

[[maybe_unused]] ::testing::Environment* const closer = ::testing::AddGlobalTestEnvironment(new CloseSharedProgram);

}  // namespace

ProgramUnderTest& SharedProgram() {
    if (!program) program = std::make_unique<ProgramUnderTest>(ProgramPath());
    return *program;
}

bool SharedProgramHasScannedImports() {
    if (scannedImports) return true;
    if (!SharedProgram().window() || !EnsureSyntheticClassRootImported()) return false;
    scannedImports = WindowParts(SharedProgram()).ChooseScanAndWait();
    return scannedImports;
}

}  // namespace outside
