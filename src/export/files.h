#pragma once
// The files the user names: read whole or a piece at a time, or (for export
// -o and 导出…) written whole. Nothing else touches the disk.
#include <windows.h>

#include <string>
#include <string_view>

#include "export/byte_reader.h"
#include "win32/unique_handle.h"

namespace exports {

inline void CloseFile(HANDLE file) { CloseHandle(file); }
using UniqueFile = win32::UniqueHandle<HANDLE, CloseFile>;

// A file the user named, read a piece at a time.
class FileReader : public ByteReader {
public:
    // False with the system's reason when the file cannot be opened.
    bool Open(const std::wstring& path, std::wstring& reason);
    std::size_t Read(char* buffer, std::size_t capacity) override;
    // The system's reason when a read failed; empty while none has.
    const std::wstring& failure() const { return failure_; }

private:
    UniqueFile file_;
    std::wstring failure_;
};

// False with the system's reason when the file cannot be read.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, std::wstring& reason);

// Creates or replaces the file the user asked for. The bytes go to a
// temporary file beside it, which then takes its place in one move, so that
// a failure never leaves half a file where a good one was: the old file, if
// any, stays as it was. False with the reason.
bool WriteWholeFile(const std::wstring& path, std::string_view bytes, std::wstring& reason);

// A system error code (GetLastError) in the system's own words.
std::wstring SystemReason(unsigned long error);

}  // namespace exports
