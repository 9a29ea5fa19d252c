#include "support/registry_snapshot.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

std::string Hex(const void* data, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string Hex(const std::wstring& text) { return Hex(text.data(), text.size() * sizeof(wchar_t)); }

std::string Time(const FILETIME& time) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%08lx%08lx", time.dwHighDateTime, time.dwLowDateTime);
    return buffer;
}

void ReadValues(HKEY key, const std::string& path, DWORD maxName, DWORD maxData, RegistrySnapshot& snapshot) {
    std::wstring name(maxName + 2, L'\0');
    std::string data(maxData + 2, '\0');
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        LONG status = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                                    reinterpret_cast<BYTE*>(data.data()), &dataSize);
        if (status == ERROR_MORE_DATA) {
            // The value grew since the key was measured; measure it again.
            name.resize(32768);
            data.resize(std::max<std::size_t>(data.size() * 2, dataSize + 2));
            --index;
            continue;
        }
        if (status != ERROR_SUCCESS) break;
        snapshot.entries.push_back("value " + path + " " + Hex(std::wstring(name.data(), nameLength)) + " type " +
                                   std::to_string(type) + " data " + Hex(data.data(), dataSize));
    }
}

struct Walk {
    const std::vector<std::wstring>& skipped;
    RegistrySnapshot& snapshot;
};

bool Skipped(const Walk& walk, const std::wstring& relative) {
    for (const std::wstring& skipped : walk.skipped)
        if (_wcsicmp(skipped.c_str(), relative.c_str()) == 0) return true;
    return false;
}

void ReadKey(HKEY parent, const std::wstring& name, const std::string& path, const std::wstring& relative,
             const Walk& walk) {
    RegistrySnapshot& snapshot = walk.snapshot;
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        snapshot.entries.push_back("unreadable " + path);
        return;
    }
    wchar_t keyClass[4096] = {};
    DWORD classLength = 4096;
    DWORD subkeys = 0, maxSubkey = 0, values = 0, maxValueName = 0, maxValueData = 0;
    FILETIME written{};
    RegQueryInfoKeyW(key, keyClass, &classLength, nullptr, &subkeys, &maxSubkey, nullptr, &values, &maxValueName,
                     &maxValueData, nullptr, &written);
    snapshot.entries.push_back("key " + path + " class " + Hex(std::wstring(keyClass, classLength)) + " written " +
                               Time(written));
    ReadValues(key, path, maxValueName, maxValueData, snapshot);

    std::vector<std::wstring> children;
    for (DWORD index = 0;; ++index) {
        wchar_t child[512];
        DWORD childLength = 512;
        wchar_t childClass[4096];
        DWORD childClassLength = 4096;
        FILETIME childWritten{};
        if (RegEnumKeyExW(key, index, child, &childLength, nullptr, childClass, &childClassLength, &childWritten) !=
            ERROR_SUCCESS)
            break;
        const std::wstring childName(child, childLength);
        if (Skipped(walk, relative.empty() ? childName : relative + L"\\" + childName)) {
            snapshot.entries.push_back("skipped " + path + " " + Hex(childName));
            continue;
        }
        snapshot.entries.push_back("subkey " + path + " " + Hex(childName) + " class " +
                                   Hex(std::wstring(childClass, childClassLength)) + " written " + Time(childWritten));
        children.push_back(childName);
    }
    for (const std::wstring& child : children) {
        ReadKey(key, child, path + "\\" + Hex(child), relative.empty() ? child : relative + L"\\" + child, walk);
    }
    RegCloseKey(key);
}

}  // namespace

std::size_t RegistrySnapshot::KeyCount() const {
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const std::string& entry) {
        return entry.starts_with("key ") || entry.starts_with("unreadable ");
    }));
}

std::size_t RegistrySnapshot::ValueCount() const {
    return static_cast<std::size_t>(std::count_if(
        entries.begin(), entries.end(), [](const std::string& entry) { return entry.starts_with("value "); }));
}

RegistrySnapshot TakeRegistrySnapshot(HKEY root, const std::wstring& path, const std::vector<std::wstring>& skipped) {
    RegistrySnapshot snapshot;
    ReadKey(root, path, Hex(path), L"", Walk{skipped, snapshot});
    return snapshot;
}

namespace {

// An entry's first words name its place: "key <path>", "value <path> <name>",
// "subkey <path> <name>"; the words after them are its contents.
std::string Place(const std::string& entry) {
    const std::size_t words = entry.starts_with("key ") || entry.starts_with("unreadable ") ? 2 : 3;
    std::size_t end = 0;
    for (std::size_t word = 0; word < words && end != std::string::npos; ++word) end = entry.find(' ', end + 1);
    return entry.substr(0, end);
}

std::vector<std::string> Sorted(std::vector<std::string> entries) {
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

std::string HexName(const std::wstring& name) { return Hex(name); }

std::string ReadablePlace(const std::string& place) {
    std::string readable;
    std::size_t start = 0;
    while (start <= place.size()) {
        std::size_t end = place.find_first_of(" \\", start);
        if (end == std::string::npos) end = place.size();
        const std::string word = place.substr(start, end - start);
        std::wstring name;
        bool hex = word.size() % 4 == 0 && word.find_first_not_of("0123456789abcdef") == std::string::npos;
        for (std::size_t i = 0; hex && i < word.size(); i += 4)
            name += static_cast<wchar_t>(std::stoul(word.substr(i + 2, 2) + word.substr(i, 2), nullptr, 16));
        if (hex && !word.empty()) {
            char utf8[1024] = {};
            WideCharToMultiByte(CP_UTF8, 0, name.c_str(), static_cast<int>(name.size()), utf8, sizeof utf8 - 1, nullptr,
                                nullptr);
            readable += utf8;
        } else {
            readable += word;
        }
        if (end < place.size()) readable += place[end];
        start = end + 1;
    }
    return readable;
}

RegistryPlaces ChangedPlaces(const RegistrySnapshot& before, const RegistrySnapshot& after) {
    const std::vector<std::string> sortedBefore = Sorted(before.entries);
    const std::vector<std::string> sortedAfter = Sorted(after.entries);
    std::vector<std::string> changed;
    std::set_symmetric_difference(sortedBefore.begin(), sortedBefore.end(), sortedAfter.begin(), sortedAfter.end(),
                                  std::back_inserter(changed));
    RegistryPlaces places;
    for (const std::string& entry : changed) places.insert(Place(entry));
    return places;
}

std::string FirstDifference(const RegistrySnapshot& before, const RegistrySnapshot& after,
                            const RegistryPlaces& allowed) {
    const RegistryPlaces changed = ChangedPlaces(before, after);
    const auto show = [](const std::vector<std::string>& entries, const std::string& place) {
        for (const std::string& entry : entries)
            if (Place(entry) == place) return entry.substr(0, 300);
        return std::string("(none)");
    };
    for (const std::string& place : changed) {
        if (allowed.contains(place)) continue;
        return place.substr(0, 300) + ":\n  before: " + show(before.entries, place) +
               "\n  after:  " + show(after.entries, place);
    }
    if (allowed.empty() && !(before == after)) return "the same entries in another order";
    return "none";
}
