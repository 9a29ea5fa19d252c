#include "e2e/prefix_record.h"

#include <windows.h>

#include <set>

#include "e2e/registry_tools.h"

namespace outside {

namespace {

std::wstring Folded(std::wstring name) {
    CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
    return name;
}

std::vector<std::wstring>& NewPrefixExtensions() {
    static std::vector<std::wstring> extensions;
    return extensions;
}

std::set<std::wstring>& Imported() {
    static std::set<std::wstring> folded;
    return folded;
}

}  // namespace

void RecordTheNewPrefix() {
    auto& extensions = NewPrefixExtensions();
    extensions.clear();
    for (const std::wstring& name : ClassesRootSubkeys())
        if (!name.empty() && name[0] == L'.') extensions.push_back(name);
}

const std::vector<std::wstring>& ExtensionsOfTheNewPrefix() { return NewPrefixExtensions(); }

void NoteImportedExtensions(const std::vector<std::wstring>& extensions) {
    for (const std::wstring& extension : extensions) Imported().insert(Folded(extension));
}

bool AddedByTheDriver(const std::wstring& extension) { return Imported().count(Folded(extension)) != 0; }

}  // namespace outside
