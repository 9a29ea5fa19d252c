#include "registry/error_text.h"

namespace registry {

std::wstring ErrorReason(LONG status) {
    switch (status) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return L"找不到该注册表项";
        case ERROR_ACCESS_DENIED:
            return L"拒绝访问";
        case ERROR_INVALID_HANDLE:
            return L"注册表项已失效";
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_NO_SYSTEM_RESOURCES:
            return L"系统资源不足";
        case ERROR_INVALID_PARAMETER:
            return L"参数错误";
        case ERROR_BADDB:
        case ERROR_BADKEY:
        case ERROR_REGISTRY_CORRUPT:
            return L"注册表已损坏";
        case ERROR_CANTOPEN:
        case ERROR_CANTREAD:
        case ERROR_REGISTRY_IO_FAILED:
            return L"无法读取注册表";
        case ERROR_KEY_DELETED:
            return L"注册表项已被删除";
    }
    return L"错误代码 " + std::to_wstring(status);
}

}  // namespace registry
