#pragma once
// Which program a command line runs, found on disk the way CreateProcess
// finds it, and where a DefaultIcon points.
#include <string>

#include "resolve/file_presence.h"

namespace resolve {

struct CommandProgram {
    std::wstring program;  // environment strings expanded; the file found when it exists
    bool exists = false;
    bool onNetwork = false;  // on a share or a network drive: not looked at, so neither found nor missing
    // rundll32 runs a library: the library named before the comma.
    std::wstring library;
    bool libraryExists = false;
    bool libraryOnNetwork = false;
    bool runsLibrary = false;
    // "%1" %*, %1, "%L": the command runs the file itself, so there is no program to look for.
    bool runsTheFileItself = false;
    // The program is not in quotes and its path holds a space: CreateProcess
    // tries each part before a space first (C:\Program.exe for C:\Program Files\...).
    bool unquotedWithSpaces = false;
};

// "C:\a b\x.exe" "%1", C:\a b\x.exe %1 (each prefix at a space tried as
// CreateProcess tries them, the shortest first, adding .exe), x.exe %1 (the
// search path), rundll32.exe lib.dll,Entry %1.
CommandProgram ProgramOfCommand(const std::wstring& command);

// Whether the command passes %1 (or %L) outside quotes, so that a file name
// with spaces reaches the program as several arguments.
bool HasUnquotedFileArgument(const std::wstring& command);

struct IconLocation {
    std::wstring file;  // environment strings expanded, quotes removed
    int index = 0;
    bool isTheFileItself = false;  // "%1"
    bool exists = false;
    bool onNetwork = false;  // not looked at
};

// "path,index", "path" or "%1".
IconLocation ParseDefaultIcon(const std::wstring& stored);

struct LocatedFile {
    std::wstring path;  // the file found; empty unless present
    FilePresence presence = FilePresence::Missing;
};

// The file a name stands for: a path as it is, a bare name through the search
// path; with `defaultExtension` (".exe") added when the name has none. A path
// on the network is not looked at.
LocatedFile LocateFile(const std::wstring& name, const wchar_t* defaultExtension);

}  // namespace resolve
