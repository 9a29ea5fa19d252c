#include "log_pixels.h"

#include <utility>

namespace bench {
namespace {

constexpr wchar_t kDesktop[] = L"Control Panel\\Desktop";
constexpr wchar_t kLogPixels[] = L"LogPixels";

bool Write(HKEY key, DWORD dpi) {
    return RegSetValueExW(key, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi) ==
           ERROR_SUCCESS;
}

}  // namespace

LogPixelsForNewProcesses::LogPixelsForNewProcesses(DWORD dpi) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktop, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    desktop_.reset(key);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, kLogPixels, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        Value value{type, std::vector<BYTE>(size)};
        if (RegQueryValueExW(key, kLogPixels, nullptr, &type, value.data.data(), &size) != ERROR_SUCCESS) return;
        value.data.resize(size);
        before_ = std::move(value);
    }
    applied_ = Write(key, dpi);
}

LogPixelsForNewProcesses::~LogPixelsForNewProcesses() {
    if (!applied_) return;
    if (before_)
        RegSetValueExW(desktop_.get(), kLogPixels, 0, before_->type, before_->data.data(),
                       static_cast<DWORD>(before_->data.size()));
    else
        RegDeleteValueW(desktop_.get(), kLogPixels);
}

}  // namespace bench
