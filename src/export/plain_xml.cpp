#include "export/plain_xml.h"

#include <string>

#include "export/utf8.h"

namespace exports {
namespace {

// The file as characters, in the encoding its byte-order mark or its first
// character shows; without either, UTF-8.
std::wstring Decoded(std::string_view bytes) {
    const auto unit = [&](std::size_t at, bool bigEndian) {
        const auto first = static_cast<unsigned char>(bytes[at]), second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<wchar_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    const bool little =
        bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '<' && bytes[1] == '\0'));
    const bool big =
        bytes.size() >= 2 && ((bytes[0] == '\xFE' && bytes[1] == '\xFF') || (bytes[0] == '\0' && bytes[1] == '<'));
    if (!little && !big) {
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
        return FromUtf8(bytes);
    }
    std::wstring text;
    text.reserve(bytes.size() / 2);
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) text += unit(at, big);
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
    return text;
}

class Scanner {
public:
    explicit Scanner(std::wstring text) : text_(std::move(text)) {}
    std::optional<InputError> Run();

private:
    bool At(std::wstring_view what) const { return text_.compare(at_, what.size(), what) == 0; }
    bool Done() const { return at_ >= text_.size(); }
    // Moves one character on, counting lines as XML does (CR LF, CR and LF
    // each end one).
    void Step();
    void Skip(std::size_t count) {
        for (std::size_t i = 0; i < count && !Done(); ++i) Step();
    }
    InputError Fault(std::wstring message) const { return {std::move(message), line_, column_}; }

    std::optional<InputError> Reference();
    std::optional<InputError> Section(std::wstring_view end, const wchar_t* what);
    std::optional<InputError> Tag();
    std::optional<InputError> AttributeValue(wchar_t quote);

    std::wstring text_;
    std::size_t at_ = 0;
    int line_ = 1, column_ = 1;
    int depth_ = 0;
    bool sawElement_ = false;
};

void Scanner::Step() {
    const wchar_t c = text_[at_++];
    if (c == L'\n' || (c == L'\r' && (Done() || text_[at_] != L'\n'))) {
        ++line_;
        column_ = 1;
    } else if (c != L'\r') {
        ++column_;
    }
}

// "&amp;", "&#65;", "&#x41;": the five predefined entities and character
// references. A file of ours has no document type, so no other entity exists.
std::optional<InputError> Scanner::Reference() {
    const std::size_t end = text_.find(L';', at_);
    constexpr std::size_t kLongestReference = 12;
    const std::wstring name =
        end == std::wstring::npos || end - at_ > kLongestReference ? L"" : text_.substr(at_ + 1, end - at_ - 1);
    static constexpr std::wstring_view kPredefined[] = {L"lt", L"gt", L"amp", L"apos", L"quot"};
    bool known = false;
    for (std::wstring_view predefined : kPredefined) known = known || name == predefined;
    const bool decimal =
        name.size() > 1 && name[0] == L'#' && name.find_first_not_of(L"0123456789", 1) == std::wstring::npos;
    const bool hexadecimal = name.size() > 2 && name[0] == L'#' && name[1] == L'x' &&
                             name.find_first_not_of(L"0123456789abcdefABCDEF", 2) == std::wstring::npos;
    if (!known && !decimal && !hexadecimal)
        return Fault(L"只接受 XML 预定义的五个实体（&lt; &gt; &amp; &apos; &quot;）和字符引用");
    Skip(name.size() + 2);
    return std::nullopt;
}

// A comment, processing instruction or CDATA section, up to its end.
std::optional<InputError> Scanner::Section(std::wstring_view end, const wchar_t* what) {
    const InputError start = Fault(std::wstring(what) + L"没有结束");
    const std::size_t found = text_.find(end, at_);
    if (found == std::wstring::npos) return start;
    if (found - at_ > kMaxMarkupLength)
        return InputError{std::wstring(what) + L"过长（超过 " + std::to_wstring(kMaxMarkupLength) + L" 个字符）",
                          start.line, start.column};
    Skip(found + end.size() - at_);
    return std::nullopt;
}

std::optional<InputError> Scanner::AttributeValue(wchar_t quote) {
    const InputError start = Fault({});
    Step();
    for (std::size_t length = 0; !Done() && text_[at_] != quote; ++length) {
        if (length >= kMaxAttributeLength)
            return InputError{L"属性值过长（超过 " + std::to_wstring(kMaxAttributeLength) + L" 个字符）", start.line,
                              start.column};
        if (text_[at_] == L'&') {
            if (auto fault = Reference()) return fault;
            continue;
        }
        Step();
    }
    if (Done()) return InputError{L"属性值没有结束", start.line, start.column};
    Step();
    return std::nullopt;
}

// "<name …>", "<name …/>" or "</name>", with its attributes.
std::optional<InputError> Scanner::Tag() {
    const InputError start = Fault({});
    const bool closing = At(L"</");
    Step();
    const std::size_t from = at_;
    while (!Done() && text_[at_] != L'>') {
        if (at_ - from > kMaxMarkupLength)
            return InputError{L"标记过长（超过 " + std::to_wstring(kMaxMarkupLength) + L" 个字符）", start.line,
                              start.column};
        if (text_[at_] == L'"' || text_[at_] == L'\'') {
            if (auto fault = AttributeValue(text_[at_])) return fault;
            continue;
        }
        Step();
    }
    if (Done()) return InputError{L"标记没有结束", start.line, start.column};
    const bool empty = text_[at_ - 1] == L'/';
    Step();
    if (closing) {
        --depth_;
    } else {
        sawElement_ = true;
        if (!empty && ++depth_ > kMaxElementDepth)
            return InputError{L"元素嵌套过深（超过 " + std::to_wstring(kMaxElementDepth) + L" 层）", start.line,
                              start.column};
    }
    return std::nullopt;
}

std::optional<InputError> Scanner::Run() {
    std::size_t textRun = 0;
    InputError runStart = Fault({});
    while (!Done()) {
        std::optional<InputError> fault;
        if (At(L"<!--")) {
            fault = Section(L"-->", L"注释");
        } else if (At(L"<![CDATA[")) {
            fault = Section(L"]]>", L"CDATA 段");
        } else if (At(L"<?")) {
            fault = Section(L"?>", L"处理指令");
        } else if (At(L"<!")) {
            fault = Fault(L"默认关联文件不含文档类型声明（<!DOCTYPE>）或其他声明");
        } else if (At(L"<")) {
            fault = Tag();
        } else {
            if (textRun++ == 0) runStart = Fault({});
            if (textRun > kMaxMarkupLength)
                return InputError{L"文本过长（超过 " + std::to_wstring(kMaxMarkupLength) + L" 个字符）", runStart.line,
                                  runStart.column};
            if (text_[at_] == L'&')
                fault = Reference();
            else
                Step();
            if (!fault) continue;
        }
        if (fault) return fault;
        textRun = 0;
    }
    if (!sawElement_) return Fault(L"文件中没有元素，只有 XML 声明、注释或空白");
    return std::nullopt;
}

}  // namespace

std::optional<InputError> FindUnplainXml(std::string_view bytes) {
    if (bytes.size() > kMaxDefaultsFileBytes) {
        // The place is that of the first byte past the limit.
        InputError fault{L"文件过大（" + std::to_wstring(bytes.size()) + L" 字节，最多 " +
                             std::to_wstring(kMaxDefaultsFileBytes) + L" 字节）",
                         1, 1};
        for (std::size_t at = 0; at < kMaxDefaultsFileBytes; ++at) {
            if (bytes[at] == '\n') {
                ++fault.line;
                fault.column = 1;
            } else if ((static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80) {
                ++fault.column;
            }
        }
        return fault;
    }
    return Scanner(Decoded(bytes)).Run();
}

}  // namespace exports
