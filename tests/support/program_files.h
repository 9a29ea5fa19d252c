#pragma once
// Program files for fixtures to point their commands at, in a folder the
// test owns: copies of the built brisvane.exe (which has an icon and a
// version resource) given the version resource the case needs, or of the
// test program, which has none.
#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A version resource (VS_VERSIONINFO) with a FileDescription in the string
// table of each translation, and the translation table naming them.
std::vector<unsigned char> VersionResource(const std::wstring& description,
                                           const std::vector<std::pair<WORD, WORD>>& translations);

class ProgramFiles {
public:
    ProgramFiles();
    ~ProgramFiles();
    ProgramFiles(const ProgramFiles&) = delete;
    ProgramFiles& operator=(const ProgramFiles&) = delete;

    // brisvane.exe copied under this name with its version resource replaced
    // by these bytes, or without any: the test program copied. Returns the full path.
    std::wstring Add(const std::wstring& name, const std::optional<std::vector<unsigned char>>& version);
    const std::wstring& folder() const { return folder_; }

private:
    std::wstring folder_;
    std::vector<std::wstring> files_;
};
