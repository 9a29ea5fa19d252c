#pragma once
// One brisvane.exe for the cases that need a class root of thousands of
// imported extensions scanned: the scan of that many rows takes the most
// time, so it runs once per driver run, for whichever of those cases comes
// first. They find rows by their names, and only the sorting case clicks
// the headers, so what one of them does leaves the others' start as it was.
#include "e2e/remote_process.h"

namespace outside {

// The shared program, started on first use and closed at the end of the run.
ProgramUnderTest& SharedProgram();
// True once the synthetic class root is imported and the shared program has
// scanned it; imports and scans it if no case has done so yet.
bool SharedProgramHasScannedImports();

}  // namespace outside
