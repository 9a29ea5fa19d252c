#pragma once
// Icon files built byte by byte for the tests, good ones and the malformed
// ones that once killed the program, and a folder of the test's own to put
// them in.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace icon_files {

// One 32-bit image of side x side pixels, every pixel of the colour given.
std::string GoodIcon(int side, std::uint32_t colour);

// The malformed files, each named after what is wrong with it.
struct Malformed {
    const char* what;
    std::string bytes;
};
std::vector<Malformed> MalformedIcons();

// A folder below the temporary folder that lives as long as the object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::wstring& path() const { return path_; }
    // Writes a file into the folder and returns its full path.
    std::wstring Write(const std::wstring& name, const std::string& bytes);

private:
    std::wstring path_;
    std::vector<std::wstring> files_;
};

}  // namespace icon_files
