#pragma once
// The end of a run that failed where no handler of RunCli can catch it: an
// exception out of a destructor or another noexcept function. Such a run
// ends through std::terminate, whose default, abort(), exits with 3, the
// code that says "not registered". Out of memory gets there most often,
// since freeing a JSON document allocates. Installed, this handler writes
// the last word to the standard error and exits with kExitInternal instead,
// without allocating: memory may be what ran out.
namespace cli {

void EndTerminatedRunsWithInternalError();

}  // namespace cli
