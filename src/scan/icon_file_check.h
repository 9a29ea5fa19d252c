#pragma once
// Whether the platform may be left to read an icon file. The shell's icon
// loader trusts the offsets and sizes inside an .ico or .cur file and reads
// wherever they point, so a malformed file kills the whole process. Every
// number it relies on is checked here against the file's real size first.
#include <windows.h>

#include <cstdint>
#include <string>

namespace scan {

// Reads a range of an icon file; false when the range cannot be read whole.
class IconFileReader {
public:
    virtual ~IconFileReader() = default;
    virtual std::uint64_t Size() const = 0;
    virtual bool Read(std::uint64_t offset, void* target, std::uint32_t bytes) const = 0;
};

// The largest picture an icon may hold. Real icons go up to 256 pixels a side.
inline constexpr std::int32_t kLargestIconSide = 1024;

// Safe: the file is no icon or cursor file at all (the loader then reads
// nothing of it), or every image its directory lists lies inside the file and
// holds a picture of a plain size whose pixels fit the room it is given.
bool IconFileIsSafe(const IconFileReader& file);

// The same check for a file on disk. A file that does not open is safe: the
// shell cannot read it either. Anything but a plain disk file is not, nor is
// a file on the network, which is never read.
bool IconFileIsSafe(const std::wstring& path);

}  // namespace scan
