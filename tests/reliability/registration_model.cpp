#include "reliability/registration_model.h"

#include <cstring>
#include <stdexcept>

#include "details/registration.h"
#include "registry/bounded_value.h"
#include "window/texts.h"

namespace model {
namespace {

constexpr std::wstring_view kCjk = L"文档类型测试中国数据图标打开命令注册表键值默认";
constexpr std::wstring_view kForeign = L"\u0e01\u0e02\u0e04\ud55c\uae00";
constexpr wchar_t kBestFit = L'\u0101';
constexpr wchar_t kLatin = L'\u00e9';
constexpr std::size_t kMaxEnumeratedBytes = 259;
// Wine's RegOpenKeyExA converts the path into the thread's static Unicode
// buffer of 260 characters and fails (ERROR_MORE_DATA) for a longer one.
constexpr std::size_t kMaxAnsiOpenPath = 260;

struct CharForm {
    wchar_t visible;
    std::size_t bytes;
};

// How one character of the generator's pools crosses the code page.
CharForm FormOf(wchar_t c, UINT codePage) {
    const bool chinese = codePage == 936;
    if (c < 0x80) return {c, 1};
    if (kCjk.find(c) != std::wstring_view::npos) return chinese ? CharForm{c, 2} : CharForm{L'?', 1};
    if (kForeign.find(c) != std::wstring_view::npos) return {L'?', 1};
    if (c == kBestFit) return chinese ? CharForm{c, 2} : CharForm{L'a', 1};
    if (c == kLatin) return chinese ? CharForm{c, 2} : CharForm{c, 1};
    throw std::logic_error("a character outside the generator's pools");
}

bool PlainAscii(std::wstring_view text, std::wstring_view alsoAllowed, std::size_t maximum) {
    if (text.empty() || text.size() > maximum) return false;
    for (wchar_t c : text) {
        const bool alnum = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
        if (!alnum && alsoAllowed.find(c) == std::wstring_view::npos) return false;
    }
    return true;
}

// A REG_SZ holding exactly one terminated text without NULs inside.
std::optional<std::wstring> ProperString(const hostile::Value* value) {
    if (!value || value->type != REG_SZ || value->bytes.size() < 2 || value->bytes.size() % 2 != 0) return std::nullopt;
    std::wstring units(value->bytes.size() / 2, L'\0');
    std::memcpy(units.data(), value->bytes.data(), value->bytes.size());
    if (units.back() != L'\0') return std::nullopt;
    units.pop_back();
    if (units.find(L'\0') != std::wstring::npos) return std::nullopt;
    return units;
}

}  // namespace

std::wstring RegistrationModel::Visible(std::wstring_view text) const {
    std::wstring visible;
    visible.reserve(text.size());
    for (wchar_t c : text) visible += FormOf(c, codePage_).visible;
    return visible;
}

std::size_t RegistrationModel::AnsiBytes(std::wstring_view text) const {
    std::size_t bytes = 0;
    for (wchar_t c : text) bytes += FormOf(c, codePage_).bytes;
    return bytes;
}

std::wstring RegistrationModel::TextOf(const hostile::Value* value) const {
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return {};
    // Whole UTF-16 units only: an odd last byte is dropped by the registry.
    std::wstring units(value->bytes.size() / 2, L'\0');
    std::memcpy(units.data(), value->bytes.data(), units.size() * 2);
    // A value larger than the limit is read only that far, and says so
    // unless a NUL ends its text first.
    if (value->bytes.size() > registry::kValueReadLimit) {
        const std::size_t reported = value->bytes.size();
        units.resize(registry::kValueReadLimit / 2);
        if (units.find(L'\0') == std::wstring::npos)
            return Visible(units) + registry::CutNote(static_cast<DWORD>(reported));
    }
    return Visible(units.substr(0, units.find(L'\0')));
}

const hostile::Key* RegistrationModel::Lookup(std::wstring_view path) const {
    const hostile::Key* key = &root_;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(L'\\', start);
        if (end == std::wstring_view::npos) end = path.size();
        const std::wstring_view component = path.substr(start, end - start);
        if (!component.empty()) {
            key = key->FindChild(component);
            if (!key) return nullptr;
        }
        start = end + 1;
    }
    return key;
}

const hostile::Key* RegistrationModel::Open(std::wstring_view path, long& opens) const {
    if (path.size() > kMaxAnsiOpenPath) return nullptr;
    const hostile::Key* key = Lookup(path);
    if (!key || key->locked) return nullptr;
    ++opens;
    return key;
}

Pane RegistrationModel::PaneFor(const std::wstring& extension) const {
    Pane pane;
    pane.extension = L"." + extension;
    std::wstring typeKey;
    if (const hostile::Key* key = Open(pane.extension, pane.opens)) {
        pane.classKey = TextOf(key->FindValue(L""));
        pane.contentType = TextOf(key->FindValue(L"content type"));
        typeKey = pane.classKey;
    }
    if (typeKey.empty()) typeKey = pane.extension;
    if (const hostile::Key* icon = Open(typeKey + L"\\DefaultIcon", pane.opens))
        pane.defaultIcon = TextOf(icon->FindValue(L""));
    if (const hostile::Key* shell = Open(typeKey + L"\\shell", pane.opens)) {
        pane.defaultVerb = TextOf(shell->FindValue(L""));
        for (const auto& child : shell->children) {
            if (pane.verbs.size() == details::kMostVerbs) {
                pane.verbs.push_back({ui::text::kMoreVerbsCaption,
                                      ui::text::MoreVerbsText(shell->children.size() - details::kMostVerbs)});
                break;
            }
            if (AnsiBytes(child->name) > kMaxEnumeratedBytes || AnsiBytes(child->keyClass) > kMaxEnumeratedBytes) break;
            const std::wstring verb = Visible(child->name);
            Verb row;
            const std::wstring verbPath = typeKey + L"\\shell\\" + verb;
            if (const hostile::Key* verbKey = Open(verbPath, pane.opens)) row.caption = TextOf(verbKey->FindValue(L""));
            if (row.caption.empty()) row.caption = verb;
            if (const hostile::Key* command = Open(verbPath + L"\\command", pane.opens))
                row.command = TextOf(command->FindValue(L""));
            pane.verbs.push_back(std::move(row));
        }
    }
    return pane;
}

// The shell's type name is the platform's; predict it only where an
// extension plainly names a class key with a plain type name.
std::optional<std::wstring> RegistrationModel::TypeName(const hostile::Key& extension) const {
    if (extension.locked || extension.name.size() < 2 || extension.name[0] != L'.' ||
        !PlainAscii(std::wstring_view(extension.name).substr(1), L"", 16))
        return std::nullopt;
    const auto className = ProperString(extension.FindValue(L""));
    if (!className || !PlainAscii(*className, L"_", 30)) return std::nullopt;
    const hostile::Key* classKey = root_.FindChild(*className);
    if (!classKey || classKey->locked) return std::nullopt;
    const auto typeName = ProperString(classKey->FindValue(L""));
    if (!typeName || !PlainAscii(*typeName, L" ", 40)) return std::nullopt;
    return typeName;
}

std::vector<Row> RegistrationModel::Rows() const {
    std::vector<Row> rows;
    for (const auto& child : root_.children) {
        if (AnsiBytes(child->name) > kMaxEnumeratedBytes || AnsiBytes(child->keyClass) > kMaxEnumeratedBytes) break;
        const std::wstring name = Visible(child->name);
        if (name.empty() || name[0] != L'.') continue;
        Row row;
        row.extension = name.substr(1);
        row.typeName = TypeName(*child);
        row.pane = PaneFor(row.extension);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace model
