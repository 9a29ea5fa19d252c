#pragma once
// The files the user names: read whole, or (for export -o) written whole.
// Nothing else touches the disk.
#include <string>
#include <string_view>

namespace exports {

// False with the system's reason when the file cannot be read.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, std::wstring& reason);
// Creates or replaces the file the user asked for. False with the reason.
bool WriteWholeFile(const std::wstring& path, std::string_view bytes, std::wstring& reason);

// A system error code (GetLastError) in the system's own words.
std::wstring SystemReason(unsigned long error);

}  // namespace exports
