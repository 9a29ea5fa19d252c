#pragma once
// The labels of a type's details, as the details pane shows them and as
// brisvane-cli show prints them.
namespace details::label {

inline constexpr wchar_t kExtensionLabel[] = L"扩展名";
inline constexpr wchar_t kTypeLabel[] = L"类型";
inline constexpr wchar_t kClassLabel[] = L"注册键值";
inline constexpr wchar_t kContentTypeLabel[] = L"上下文关联";
inline constexpr wchar_t kDefaultIconLabel[] = L"默认图标";
inline constexpr wchar_t kDefaultVerbLabel[] = L"默认打开";
inline constexpr wchar_t kVerbColumn[] = L"打开方式";
inline constexpr wchar_t kCommandColumn[] = L"打开命令";

}  // namespace details::label
