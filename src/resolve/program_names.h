#pragma once
// The names programs give themselves in their version resource. The program
// files of a machine repeat from type to type, so each file is read once and
// its name kept for as long as the owner keeps this.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace resolve {

// The FileDescription of a version resource, read from a copy of the
// resource already in memory. A resource whose blocks do not lie inside it,
// or whose texts run past it, gives no name rather than a read beyond it.
std::wstring FileDescriptionOf(const std::vector<unsigned char>& versionResource);

class ProgramNames {
public:
    // The program's FileDescription; empty for a file that has none, cannot
    // be read, is no plain file on this machine or lies on the network.
    const std::wstring& DescriptionOf(const std::wstring& programPath);
    // How many files were read, each once however often it was asked about.
    std::size_t FilesRead() const { return byPath_.size(); }

private:
    std::unordered_map<std::wstring, std::wstring> byPath_;  // by the path in upper case
};

}  // namespace resolve
