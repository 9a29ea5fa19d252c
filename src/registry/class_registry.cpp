#include "registry/class_registry.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "registry/ansi_text.h"

namespace registry {
namespace {

// Diagnostic counters: the reliability tests prove with them that every key
// opened is closed. Two increments per key cost nothing next to the open.
std::atomic<long>& OpenCount() {
    static std::atomic<long> count{0};
    return count;
}
std::atomic<long>& CloseCount() {
    static std::atomic<long> count{0};
    return count;
}

}  // namespace

ClassKey::ClassKey(ClassKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}

ClassKey& ClassKey::operator=(ClassKey&& other) noexcept {
    if (this != &other) {
        Close();
        key_ = std::exchange(other.key_, nullptr);
    }
    return *this;
}

void ClassKey::Close() {
    if (key_ == nullptr) return;
    RegCloseKey(std::exchange(key_, nullptr));
    ++CloseCount();
}

LONG OpenClassKey(const std::wstring& path, ClassKey& key) {
    key.Close();
    const std::string ansiPath = ToAnsi(path);
    HKEY opened = nullptr;
    const LONG status = RegOpenKeyExA(HKEY_CLASSES_ROOT, ansiPath.c_str(), 0, KEY_READ, &opened);
    if (status == ERROR_SUCCESS) {
        key.key_ = opened;
        ++OpenCount();
    }
    return status;
}

LONG EnumSubkey(HKEY parent, LONG index, EnumBuffers& buffers) {
    // The temporaries are made from the fixed buffers, so each holds at least
    // 260 bytes and the capacity passed never exceeds it.
    std::string name = ToAnsi(buffers.sKeyName);
    std::string keyClass = ToAnsi(buffers.sKeyClass);
    name.resize(std::max<std::size_t>(name.size(), kFixedTextLength) + 1, '\0');
    keyClass.resize(std::max<std::size_t>(keyClass.size(), kFixedTextLength) + 1, '\0');
    DWORD nameCapacity = static_cast<DWORD>(kFixedTextLength);
    DWORD classCapacity = static_cast<DWORD>(kFixedTextLength);
    const LONG status = RegEnumKeyExA(parent, static_cast<DWORD>(index), name.data(), &nameCapacity, nullptr,
                                      keyClass.data(), &classCapacity, &buffers.ftLastWrite);
    name.pop_back();
    keyClass.pop_back();
    buffers.sKeyName = FitFixed(FromAnsi(name));
    buffers.sKeyClass = FitFixed(FromAnsi(keyClass));
    return status;
}

KeyCounts CurrentKeyCounts() { return {OpenCount().load(), CloseCount().load()}; }

}  // namespace registry
