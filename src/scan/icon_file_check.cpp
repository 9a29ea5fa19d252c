#include "scan/icon_file_check.h"

#include <cstring>

#include "resolve/file_presence.h"
#include "win32/unique_handle.h"

namespace scan {
namespace {

inline void CloseFile(HANDLE file) { CloseHandle(file); }
using UniqueFile = win32::UniqueHandle<HANDLE, CloseFile>;

#pragma pack(push, 1)
struct IconDirectoryHeader {
    std::uint16_t reserved;
    std::uint16_t type;  // 1 an icon, 2 a cursor
    std::uint16_t count;
};
struct IconDirectoryEntry {
    std::uint8_t width;
    std::uint8_t height;
    std::uint8_t colours;
    std::uint8_t reserved;
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t bytesInImage;
    std::uint32_t imageOffset;
};
#pragma pack(pop)
static_assert(sizeof(IconDirectoryHeader) == 6 && sizeof(IconDirectoryEntry) == 16);

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint64_t RowBytes(std::uint64_t width, std::uint64_t bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// A bitmap image of an icon: a header, its colour table, the colour pixels
// and the transparency mask, each of them inside the room the directory gives.
bool BitmapImageFits(const IconFileReader& file, const IconDirectoryEntry& entry) {
    BITMAPINFOHEADER header{};
    if (entry.bytesInImage < sizeof header || !file.Read(entry.imageOffset, &header, sizeof header)) return false;
    if (header.biSize < sizeof header || header.biSize > entry.bytesInImage) return false;
    // The height counts the colour pixels and the mask together.
    if (header.biWidth <= 0 || header.biWidth > kLargestIconSide) return false;
    if (header.biHeight <= 0 || header.biHeight > 2 * kLargestIconSide || header.biHeight % 2 != 0) return false;
    if (header.biPlanes != 1) return false;
    const std::uint64_t bits = header.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    std::uint64_t masks = 0;
    if (header.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32) && header.biSize == sizeof header)
        masks = 3 * sizeof(DWORD);
    else if (header.biCompression != BI_RGB)
        return false;
    if (header.biClrUsed > 256) return false;
    const std::uint64_t colours =
        bits <= 8 ? (header.biClrUsed != 0 ? header.biClrUsed : 1u << bits) : header.biClrUsed;

    const std::uint64_t width = static_cast<std::uint64_t>(header.biWidth);
    const std::uint64_t height = static_cast<std::uint64_t>(header.biHeight) / 2;
    const std::uint64_t needed = header.biSize + masks + colours * sizeof(RGBQUAD) + RowBytes(width, bits) * height +
                                 RowBytes(width, 1) * height;
    return needed <= entry.bytesInImage;
}

bool ImageFits(const IconFileReader& file, const IconDirectoryEntry& entry) {
    const std::uint64_t end = std::uint64_t{entry.imageOffset} + entry.bytesInImage;
    if (entry.imageOffset < sizeof(IconDirectoryHeader) || end > file.Size()) return false;
    unsigned char start[sizeof kPngSignature]{};
    if (entry.bytesInImage < sizeof start || !file.Read(entry.imageOffset, start, sizeof start)) return false;
    // The platform decodes a PNG image within the bytes it is given.
    if (std::memcmp(start, kPngSignature, sizeof start) == 0) return true;
    return BitmapImageFits(file, entry);
}

class DiskFile final : public IconFileReader {
public:
    explicit DiskFile(HANDLE file) : file_(file) {
        LARGE_INTEGER size{};
        if (GetFileSizeEx(file, &size) && size.QuadPart >= 0) size_ = static_cast<std::uint64_t>(size.QuadPart);
    }
    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t offset, void* target, std::uint32_t bytes) const override {
        if (offset + bytes > size_) return false;
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD read = 0;
        return ReadFile(file_, target, bytes, &read, &at) && read == bytes;
    }

private:
    HANDLE file_;
    std::uint64_t size_ = 0;
};

}  // namespace

bool IconFileIsSafe(const IconFileReader& file) {
    IconDirectoryHeader header{};
    // The loader takes a file as an icon or cursor file by its first word alone.
    if (!file.Read(0, &header, sizeof header) || header.reserved != 0) return true;
    if ((header.type != 1 && header.type != 2) || header.count == 0) return false;
    const std::uint64_t directoryEnd = sizeof header + std::uint64_t{header.count} * sizeof(IconDirectoryEntry);
    if (directoryEnd > file.Size()) return false;
    for (std::uint32_t index = 0; index < header.count; ++index) {
        IconDirectoryEntry entry{};
        if (!file.Read(sizeof header + index * sizeof entry, &entry, sizeof entry)) return false;
        if (!ImageFits(file, entry)) return false;
    }
    return true;
}

bool IconFileIsSafe(const std::wstring& path) {
    // A share is never read: it may hang, or answer differently the next time.
    if (resolve::IsNetworkPath(path)) return false;
    const HANDLE opened =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return true;
    const UniqueFile file(opened);
    // A pipe, a console or a device could keep the reader waiting, or answer
    // differently when the shell reads it again.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return false;
    return IconFileIsSafe(DiskFile(file.get()));
}

}  // namespace scan
