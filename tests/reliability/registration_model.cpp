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
// The longest path the registry's entry point takes whole: its counted
// string holds at most 0xFFFC bytes. The program opens no longer one.
constexpr std::size_t kMaxOpenPath = 0xFFFC / sizeof(wchar_t);

// The bytes one character of the generator's pools takes in the code page;
// one substitute byte for a character the code page lacks.
std::size_t BytesOf(wchar_t c, UINT codePage) {
    const bool chinese = codePage == 936;
    if (c < 0x80) return 1;
    if (kCjk.find(c) != std::wstring_view::npos) return chinese ? 2 : 1;
    if (kForeign.find(c) != std::wstring_view::npos) return 1;
    if (c == kBestFit || c == kLatin) return chinese ? 2 : 1;
    throw std::logic_error("a character outside the generator's pools");
}

// A caption as a menu shows it: "&Open" is "Open", "A && B" is "A & B", and
// the bracketed access key that Chinese captions carry, "打开(&O)", goes.
std::wstring WithoutAccessMarkers(std::wstring_view caption) {
    std::wstring shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption.substr(i, 2) == L"(&" && i + 3 < caption.size() && caption[i + 2] != L'&' &&
            caption[i + 3] == L')') {
            i += 3;
        } else if (caption[i] == L'&') {
            if (i + 1 < caption.size() && caption[i + 1] == L'&') shown += caption[++i];
        } else {
            shown += caption[i];
        }
    }
    return shown;
}

bool IsTextValue(const hostile::Value* value) {
    return value && (value->type == REG_SZ || value->type == REG_EXPAND_SZ);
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

std::size_t RegistrationModel::AnsiBytes(std::wstring_view text) const {
    std::size_t bytes = 0;
    for (wchar_t c : text) bytes += BytesOf(c, codePage_);
    return bytes;
}

std::wstring RegistrationModel::TextOf(const hostile::Value* value) const {
    if (!IsTextValue(value)) return {};
    // Whole UTF-16 units only: an odd last byte is dropped by the registry.
    std::wstring units(value->bytes.size() / 2, L'\0');
    std::memcpy(units.data(), value->bytes.data(), units.size() * 2);
    // A value larger than the limit is read only that far, and says so
    // unless a NUL ends its text first.
    if (value->bytes.size() > registry::kShownValueLimit) {
        const std::size_t reported = value->bytes.size();
        units.resize(registry::kShownValueLimit / 2);
        if (units.find(L'\0') == std::wstring::npos) return units + registry::CutNote(static_cast<DWORD>(reported));
    }
    return units.substr(0, units.find(L'\0'));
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
    if (path.size() > kMaxOpenPath) return nullptr;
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
            const std::wstring& verb = child->name;
            Verb row;
            const std::wstring verbPath = typeKey + L"\\shell\\" + verb;
            const hostile::Key* verbKey = Open(verbPath, pane.opens);
            if (verbKey) {
                const hostile::Value* muiVerb = verbKey->FindValue(L"MUIVerb");
                row.caption = IsTextValue(muiVerb) ? TextOf(muiVerb) : TextOf(verbKey->FindValue(L""));
            }
            // No indirect string: the generator's texts that begin with "@" name no module.
            row.caption = row.caption.empty() ? verb : WithoutAccessMarkers(row.caption);
            const hostile::Key* command = Open(verbPath + L"\\command", pane.opens);
            if (command) row.command = TextOf(command->FindValue(L""));
            if (row.command.empty() && verbKey) row.command = CommandWithoutLine(*verbKey, command);
            pane.verbs.push_back(std::move(row));
        }
    }
    return pane;
}

// What the command column shows for a verb without a command line.
std::wstring RegistrationModel::CommandWithoutLine(const hostile::Key& verb, const hostile::Key* command) const {
    using details::VerbRuns;
    const auto shown = [](VerbRuns runs, std::wstring named) {
        return ui::text::VerbCommandText({L"", std::move(named), runs});
    };
    if (const hostile::Value* key = verb.FindValue(L"ExtendedSubCommandsKey"); IsTextValue(key))
        return shown(VerbRuns::ExtendedSubCommandsKey, TextOf(key));
    if (const hostile::Value* list = verb.FindValue(L"SubCommands"); IsTextValue(list))
        return shown(VerbRuns::SubCommands, TextOf(list));
    if (const hostile::Value* clsid = command ? command->FindValue(L"DelegateExecute") : nullptr; IsTextValue(clsid))
        return shown(VerbRuns::DelegateExecute, TextOf(clsid));
    return {};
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
        const std::wstring& name = child->name;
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
