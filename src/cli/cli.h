#pragma once
// brisvane-cli: every registration as JSON or CSV, one extension explained,
// two snapshots compared, for scripts and for fleets. The whole program is
// RunCli; main() only hands it the machine's roots and standard handles.
#include <string>
#include <vector>

#include "cli/output.h"
#include "resolve/resolution.h"

namespace cli {

// What the program exits with, as the README documents it.
enum ExitCode : int {
    kExitOk = 0,
    kExitFound = 1,          // diff: the exports differ; check, compare-defaults: problems or differences
    kExitUsage = 2,          // unknown command or option, missing or bad argument
    kExitNotRegistered = 3,  // show, explain: the extension is not registered
    kExitFileError = 4,      // a file cannot be read, or the export file cannot be written
    kExitMalformed = 5,      // a JSON or XML file is malformed (its position is given)
    kExitInternal = 6,       // an unexpected failure
};

// Runs one command line (without the program's own name). Never throws.
int RunCli(const std::vector<std::wstring>& args, const resolve::RegistryRoots& roots, Output& out, Output& err);

}  // namespace cli
