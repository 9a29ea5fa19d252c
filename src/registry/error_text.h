#pragma once
// Why a registry call failed, in plain Chinese for the status text.
#include <windows.h>

#include <string>

namespace registry {

// The reason for a failed call's status: "拒绝访问" for error 5, and so on;
// a status without a reason of its own gives its number.
std::wstring ErrorReason(LONG status);

}  // namespace registry
