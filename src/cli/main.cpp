// brisvane-cli.exe: the console program. Everything happens in RunCli; this
// only hands it the machine's roots and the standard handles, and sees that
// a run ended by std::terminate still exits with the internal error's code.
#include <windows.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/last_resort.h"

int wmain(int argc, wchar_t** argv) {
    cli::EndTerminatedRunsWithInternalError();
    std::vector<std::wstring> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    cli::HandleOutput out(GetStdHandle(STD_OUTPUT_HANDLE));
    cli::HandleOutput err(GetStdHandle(STD_ERROR_HANDLE));
    return cli::RunCli(args, resolve::MachineRoots(), out, err);
}
