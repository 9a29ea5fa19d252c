#pragma once
// The folder the program works in. The shell resolves icon files named
// without a folder, and "%1" icons, against the working folder; a file the
// user happens to keep there must never be what it reads.
namespace scan {

// Makes the system folder the working folder: only an administrator can put
// files there, and the program itself never needs a relative path. Also keeps
// the working folder out of the search for libraries. False if it failed.
bool LeaveUserWorkingFolder();

}  // namespace scan
