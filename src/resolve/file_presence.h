#pragma once
// Whether a file is there, asked without touching the network. On Windows a
// look at a file on a share is an SMB request that can hang for tens of
// seconds, so a path on a share or a mapped network drive is never looked at:
// it is reported as on the network, neither present nor missing.
#include <string>

namespace resolve {

enum class FilePresence { Present, Missing, OnNetwork };

// A UNC name (\\server\share\…, //server/…, \\?\UNC\…), or a path on a drive
// letter that maps a network drive. A relative path is judged by the full
// path it stands for. Never touches the path itself.
bool IsNetworkPath(const std::wstring& path);

// Whether a plain file (not a folder) is at this path; a path on the network
// is not looked at.
FilePresence CheckFile(const std::wstring& path);

// What the user reads in place of an existence check for a network path.
inline constexpr wchar_t kNotCheckedOnNetwork[] = L"位于网络位置，未检查";

}  // namespace resolve
