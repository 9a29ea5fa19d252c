#include "resolve/command_line.h"

#include <windows.h>

#include <cwctype>
#include <vector>

#include "resolve/classes_view.h"
#include "resolve/texts.h"
#include "win32/text.h"

namespace resolve {

using win32::Trimmed;

namespace {

// A hostile command line may hold thousands of spaces; no real path has this many.
constexpr int kMaxPrefixes = 64;

bool HasDirectory(const std::wstring& name) { return name.find_first_of(L"\\/:") != std::wstring::npos; }

bool HasExtension(const std::wstring& name) {
    const std::size_t dot = name.rfind(L'.');
    return dot != std::wstring::npos && name.find_first_of(L"\\/", dot) == std::wstring::npos;
}

LocatedFile Searched(const std::wstring& name, const wchar_t* defaultExtension) {
    std::vector<wchar_t> found(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD length = SearchPathW(nullptr, name.c_str(), defaultExtension, static_cast<DWORD>(found.size()),
                                         found.data(), nullptr);
        if (length == 0) return {};
        if (length >= found.size()) {
            found.assign(length + 1, L'\0');
            continue;
        }
        const std::wstring path(found.data(), length);
        const FilePresence presence = CheckFile(path);
        return {presence == FilePresence::Present ? path : std::wstring(), presence};
    }
    return {};
}

bool EndsWithName(const std::wstring& path, const std::wstring& name) {
    if (path.size() < name.size()) return false;
    const std::wstring tail = path.substr(path.size() - name.size());
    if (!SameRegistryName(tail, name)) return false;
    return path.size() == name.size() || path[path.size() - name.size() - 1] == L'\\' ||
           path[path.size() - name.size() - 1] == L'/';
}

bool IsRundll32(const std::wstring& program) {
    return EndsWithName(program, L"rundll32.exe") || EndsWithName(program, L"rundll32");
}

// The library rundll32 is given: "lib.dll",Entry or lib.dll,Entry.
std::wstring LibraryOf(const std::wstring& arguments) {
    const std::wstring rest = Trimmed(arguments);
    if (!rest.empty() && rest[0] == L'"') {
        const std::size_t close = rest.find(L'"', 1);
        return rest.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
    }
    return Trimmed(rest.substr(0, rest.find_first_of(L", ")));
}

// The program of an unquoted command line with spaces: CreateProcess tries
// each prefix that ends at a space, the shortest first. Where none exists the
// first prefix that names a file with an extension is the one reported.
// A line on a share is not looked at: the first prefix is reported, on the
// network.
std::wstring UnquotedProgram(const std::wstring& line, std::wstring& arguments, bool& exists, bool& onNetwork) {
    std::wstring firstWithExtension;
    std::size_t firstWithExtensionEnd = 0;
    int tried = 0;
    exists = onNetwork = false;
    for (std::size_t end = line.find(L' ');; end = line.find(L' ', end + 1)) {
        const std::wstring candidate = line.substr(0, end);
        const LocatedFile found = LocateFile(candidate, L".exe");
        const std::size_t stop = end == std::wstring::npos ? line.size() : end;
        if (found.presence == FilePresence::Present) {
            exists = true;
            arguments = line.substr(stop);
            return found.path;
        }
        if (found.presence == FilePresence::OnNetwork) {
            onNetwork = true;
            break;
        }
        if (firstWithExtension.empty() && HasExtension(candidate)) {
            firstWithExtension = candidate;
            firstWithExtensionEnd = stop;
        }
        if (end == std::wstring::npos || ++tried == kMaxPrefixes) break;
    }
    if (onNetwork || firstWithExtension.empty()) {
        firstWithExtensionEnd = std::min(line.find(L' '), line.size());
        firstWithExtension = line.substr(0, firstWithExtensionEnd);
    }
    arguments = line.substr(firstWithExtensionEnd);
    return firstWithExtension;
}

// %1 and %L (%l) both stand for the file's name.
bool IsFileArgument(const std::wstring& text, std::size_t at) {
    return at + 1 < text.size() && text[at] == L'%' &&
           (text[at + 1] == L'1' || text[at + 1] == L'L' || text[at + 1] == L'l');
}

bool IsTheFileItself(const std::wstring& program) { return program.size() == 2 && IsFileArgument(program, 0); }

}  // namespace

bool HasUnquotedFileArgument(const std::wstring& command) {
    bool inQuotes = false;
    for (std::size_t at = 0; at < command.size(); ++at) {
        if (command[at] == L'"') inQuotes = !inQuotes;
        // %10 is not %1; the file itself as the program is not an argument.
        if (inQuotes || !IsFileArgument(command, at)) continue;
        if (at + 2 < command.size() && iswdigit(command[at + 2])) continue;
        if (Trimmed(command.substr(0, at)).empty()) continue;
        return true;
    }
    return false;
}

LocatedFile LocateFile(const std::wstring& name, const wchar_t* defaultExtension) {
    if (name.empty()) return {};
    if (!HasDirectory(name)) return Searched(name, defaultExtension);
    if (IsNetworkPath(name)) return {{}, FilePresence::OnNetwork};
    if (defaultExtension && !HasExtension(name)) {
        const std::wstring withExtension = name + defaultExtension;
        if (CheckFile(withExtension) == FilePresence::Present) return {withExtension, FilePresence::Present};
    }
    const FilePresence presence = CheckFile(name);
    return {presence == FilePresence::Present ? name : std::wstring(), presence};
}

CommandProgram ProgramOfCommand(const std::wstring& command) {
    CommandProgram result;
    const std::wstring line = Trimmed(ExpandEnvironment(command));
    if (line.empty()) return result;
    std::wstring arguments;
    const std::wstring firstWord =
        line[0] == L'"' ? line.substr(1, line.find(L'"', 1) - 1) : line.substr(0, line.find_first_of(L" \t"));
    if (IsTheFileItself(firstWord)) {
        result.program = firstWord;
        result.runsTheFileItself = true;
        result.exists = true;
        return result;
    }
    if (line[0] == L'"') {
        const std::size_t close = line.find(L'"', 1);
        result.program = line.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
        arguments = close == std::wstring::npos ? std::wstring() : line.substr(close + 1);
        const LocatedFile found = LocateFile(result.program, L".exe");
        result.exists = found.presence == FilePresence::Present;
        result.onNetwork = found.presence == FilePresence::OnNetwork;
        if (result.exists) result.program = found.path;
    } else {
        result.program = UnquotedProgram(line, arguments, result.exists, result.onNetwork);
        result.unquotedWithSpaces = result.program.find(L' ') != std::wstring::npos;
    }
    if (IsRundll32(result.program)) {
        result.runsLibrary = true;
        result.library = LibraryOf(arguments);
        const LocatedFile library = LocateFile(result.library, L".dll");
        result.libraryExists = library.presence == FilePresence::Present;
        result.libraryOnNetwork = library.presence == FilePresence::OnNetwork;
    }
    return result;
}

IconLocation ParseDefaultIcon(const std::wstring& stored) {
    IconLocation icon;
    std::wstring text = Trimmed(ExpandEnvironment(stored));
    const std::size_t comma = text.rfind(L',');
    if (comma != std::wstring::npos) {
        const std::wstring number = Trimmed(text.substr(comma + 1));
        const std::size_t digits = !number.empty() && number[0] == L'-' ? 1 : 0;
        if (number.size() > digits && number.size() <= digits + 9 &&
            number.find_first_not_of(L"0123456789", digits) == std::wstring::npos) {
            icon.index = std::stoi(number);
            text = Trimmed(text.substr(0, comma));
        }
    }
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') text = text.substr(1, text.size() - 2);
    icon.file = text;
    icon.isTheFileItself = text == L"%1";
    if (!icon.isTheFileItself && !text.empty()) {
        const FilePresence presence = LocateFile(text, nullptr).presence;
        icon.exists = presence == FilePresence::Present;
        icon.onNetwork = presence == FilePresence::OnNetwork;
    }
    return icon;
}

}  // namespace resolve
