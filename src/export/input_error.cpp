#include "export/input_error.h"

namespace exports {

std::wstring InputError::Describe() const {
    if (line <= 0) return message;
    return L"第 " + std::to_wstring(line) + L" 行第 " + std::to_wstring(column) + L" 列：" + message;
}

}  // namespace exports
