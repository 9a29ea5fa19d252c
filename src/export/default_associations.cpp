/*
 * Reads a default-associations file into a list and judges each entry against what the registry
 * roots make effective. ReadDefaultAssociations puts the raw bytes through FindUnplainXml, then
 * hands them to an XmlLite reader as a memory stream, and ReadElements walks the elements. Each
 * failure on that path fills the InputError and yields no list, not even a partial one.
 * CompareDefaults takes such a list and asks the resolve engine about each distinct identifier,
 * keeping the answers in a map for the length of the call.
 */
#include "export/default_associations.h"

#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <cstdio>
#include <map>

#include "export/plain_xml.h"
#include "export/xml_lite.h"
#include "resolve/protocol.h"
#include "win32/text.h"

namespace exports {
namespace {

using Microsoft::WRL::ComPtr;

// XmlLite's reasons in words, the number after them.
std::wstring HresultText(HRESULT result) {
    struct Reason {
        unsigned long code;
        const wchar_t* words;
    };
    // E_OUTOFMEMORY is a negative HRESULT, which the braces would refuse to narrow to unsigned
    // long without the cast.
    static constexpr Reason kReasons[] = {
        {MX_E_INPUTEND, L"文件意外结束"},
        {MX_E_ENCODING, L"无法识别的编码"},
        {MX_E_ENCODINGSWITCH, L"无法切换编码"},
        {MX_E_ENCODINGSIGNATURE, L"找不到编码签名"},
        {WC_E_WHITESPACE, L"此处需要空白"},
        {WC_E_SEMICOLON, L"此处需要分号"},
        {WC_E_GREATERTHAN, L"此处需要 >"},
        {WC_E_QUOTE, L"此处需要引号"},
        {WC_E_EQUAL, L"此处需要等号"},
        {WC_E_LESSTHAN, L"此处不能有 <"},
        {WC_E_HEXDIGIT, L"此处需要十六进制数字"},
        {WC_E_DIGIT, L"此处需要十进制数字"},
        {WC_E_XMLCHARACTER, L"无效的 XML 字符"},
        {WC_E_NAMECHARACTER, L"无效的名称字符"},
        {WC_E_SYNTAX, L"语法错误"},
        {WC_E_CDSECT, L"CDATA 段有误"},
        {WC_E_COMMENT, L"注释有误"},
        {WC_E_NAME, L"此处需要名称"},
        {WC_E_ROOTELEMENT, L"只能有一个根元素"},
        {WC_E_ELEMENTMATCH, L"结束标记与开始标记不匹配"},
        {WC_E_UNIQUEATTRIBUTE, L"属性重复"},
        {WC_E_XMLDECL, L"XML 声明有误"},
        {WC_E_LEADINGXML, L"XML 声明不在文件开头"},
        {WC_E_UNDECLAREDENTITY, L"未声明的实体"},
        {WC_E_PI, L"处理指令有误"},
        {WC_E_MOREDATA, L"根元素之后还有内容"},
        {WC_E_DTDPROHIBITED, L"不允许文档类型声明"},
        {NC_E_QNAMECHARACTER, L"限定名中有无效字符"},
        {NC_E_QNAMECOLON, L"限定名中冒号过多"},
        {NC_E_UNDECLAREDPREFIX, L"未声明的命名空间前缀"},
        {WC_E_CDSECTEND, L"CDATA 段中不能有 ]]>"},
        {WC_E_QUESTIONMARK, L"此处需要 ?"},
        {WC_E_LEFTBRACKET, L"此处需要 ["},
        {WC_E_ENCNAME, L"编码名称有误"},
        {WC_E_INVALIDXMLSPACE, L"xml:space 的值无效"},
        {WC_E_TEXTXMLDECL, L"XML 声明只能在文件开头"},
        {WC_E_ENTITYCONTENT, L"实体内容有误"},
        {NC_E_NAMECOLON, L"名称中不能有冒号"},
        {NC_E_DECLAREDPREFIX, L"命名空间前缀重复声明"},
        {NC_E_EMPTYURI, L"命名空间 URI 为空"},
        {NC_E_XMLPREFIXRESERVED, L"xml 前缀是保留的"},
        {NC_E_XMLNSPREFIXRESERVED, L"xmlns 前缀是保留的"},
        {NC_E_XMLURIRESERVED, L"xml 命名空间 URI 是保留的"},
        {NC_E_XMLNSURIRESERVED, L"xmlns 命名空间 URI 是保留的"},
        {SC_E_MAXELEMENTDEPTH, L"元素嵌套过深"},
        {SC_E_MAXENTITYEXPANSION, L"实体展开过多"},
        {XML_E_INVALID_DECIMAL, L"无效的十进制字符引用"},
        {XML_E_INVALID_HEXIDECIMAL, L"无效的十六进制字符引用"},
        {XML_E_INVALID_UNICODE, L"字符引用不是有效的 Unicode 字符"},
        {XML_E_INVALIDENCODING, L"文件内容与声明的编码不符"},
        {static_cast<unsigned long>(E_OUTOFMEMORY), L"内存不足"},
    };
    // 0x, eight digits and the terminator take 11 of the 16 places. E_OUTOFMEMORY thus reads
    // 内存不足，0x8007000E; a code missing from the table is shown as its number alone.
    wchar_t number[16]{};
    std::swprintf(number, ARRAYSIZE(number), L"0x%08lX", static_cast<unsigned long>(result));
    for (const Reason& reason : kReasons)
        if (reason.code == static_cast<unsigned long>(result)) return std::wstring(reason.words) + L"，" + number;
    return number;
}

// The attribute's value; nothing when the element has no such attribute.
std::optional<std::wstring> Attribute(IXmlReader& reader, const wchar_t* name) {
    // A missing attribute gives S_FALSE, which is a success code, so the test is against S_OK and
    // not FAILED. An attribute that is there but empty gives an empty string, not nothing.
    if (reader.MoveToAttributeByName(name, nullptr) != S_OK) return std::nullopt;
    const wchar_t* value = nullptr;
    UINT length = 0;
    reader.GetValue(&value, &length);
    // Back to the element, because the caller goes on to ask for its other attributes and may take
    // its position for a fault.
    reader.MoveToElement();
    return std::wstring(value, length);
}

// The position is where the reader stands at the time of the call, so a fault must be built before
// the reader moves on, even if it is reported later.
InputError FaultAt(IXmlReader& reader, const std::wstring& message) {
    UINT line = 0, column = 0;
    reader.GetLineNumber(&line);
    reader.GetLinePosition(&column);
    return {message, static_cast<int>(line), static_cast<int>(column)};
}

// An Association the deployment tooling cannot apply: it needs both the
// identifier and the ProgID. Nothing when both are there.
std::optional<InputError> IncompleteAssociation(IXmlReader& reader, const std::optional<std::wstring>& identifier,
                                                const std::optional<std::wstring>& progId) {
    // Tested first, since either of the single tests below would name just one of the two missing
    // attributes.
    if (!identifier && !progId) return FaultAt(reader, L"Association 元素缺少 Identifier 和 ProgId 属性");
    if (!identifier) return FaultAt(reader, L"Association 元素缺少 Identifier 属性");
    if (!progId) return FaultAt(reader, L"Association 元素缺少 ProgId 属性");
    return std::nullopt;
}

// Walks the elements: the root must be DefaultAssociations and hold at least
// one Association, each with its Identifier and ProgId; anything else is
// passed over. A fault in the XML itself is told before one in what it says,
// wherever each stands.
bool ReadElements(IXmlReader& reader, std::vector<DefaultAssociation>& associations, InputError& error) {
    std::optional<InputError> root;  // where the root element stands
    // Kept while the walk goes on, so that malformed XML further down is reported in its place.
    std::optional<InputError> firstIncomplete;
    XmlNodeType node{};
    HRESULT result = S_OK;
    // Read gives S_FALSE at the end of the input and a failure code on a fault; both leave the
    // loop, and the FAILED test after it tells them apart.
    while ((result = reader.Read(&node)) == S_OK) {
        if (node != XmlNodeType_Element) continue;
        const wchar_t* name = nullptr;
        // The local name leaves out a namespace prefix, so x:Association counts as Association.
        // The comparisons below heed case.
        reader.GetLocalName(&name, nullptr);
        UINT depth = 0;
        reader.GetDepth(&depth);
        if (depth == 0) {
            if (std::wstring_view(name) != L"DefaultAssociations") {
                error = FaultAt(reader, L"根元素应为 DefaultAssociations，而不是 " + std::wstring(name));
                return false;
            }
            // Built in advance, while the reader still stands on the root; it is used as the error
            // if the walk ends without an Association.
            root = FaultAt(reader, L"DefaultAssociations 中没有 Association 元素");
        } else if (std::wstring_view(name) == L"Association") {
            UINT line = 0;
            reader.GetLineNumber(&line);
            const std::optional<std::wstring> identifier = Attribute(reader, L"Identifier");
            const std::optional<std::wstring> progId = Attribute(reader, L"ProgId");
            if (!firstIncomplete) firstIncomplete = IncompleteAssociation(reader, identifier, progId);
            // An incomplete element is added too, with empty strings, but firstIncomplete then
            // makes the whole read fail. A missing ApplicationName is no fault and stays empty.
            associations.push_back({identifier.value_or(L""), progId.value_or(L""),
                                    Attribute(reader, L"ApplicationName").value_or(L""), static_cast<int>(line)});
        }
    }
    if (FAILED(result)) {
        error = FaultAt(reader, L"XML 格式错误（" + HresultText(result) + L"）");
        return false;
    }
    if (!root) {
        error = {L"文件中没有 DefaultAssociations 元素", 0, 0};
        return false;
    }
    if (firstIncomplete) {
        error = *firstIncomplete;
        return false;
    }
    // Incomplete elements were added as well, so an empty list means there was no Association at
    // all.
    if (associations.empty()) {
        error = *root;
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<DefaultAssociation>> ReadDefaultAssociations(std::string_view bytes, InputError& error) {
    if (std::optional<InputError> fault = FindUnplainXml(bytes)) {
        error = *fault;
        return std::nullopt;
    }
    // Declared before the reader so that it is destroyed after it: locals go in reverse order, and
    // the reader is released first.
    const XmlLite xmlLite;
    ComPtr<IXmlReader> reader;
    // Attach takes over the reference without adding one, so the ComPtr's release balances it.
    reader.Attach(xmlLite.CreateReader());
    if (!reader) {
        error = {L"无法加载 XmlLite（xmllite.dll）", 0, 0};
        return std::nullopt;
    }
    ComPtr<IStream> stream;
    // SHCreateMemStream copies the bytes into the stream, and gives null when it cannot; that is
    // tested together with the settings below.
    stream.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
    // With these settings a document type declaration, or nesting beyond kMaxElementDepth, makes
    // Read fail, and HresultText has words for both.
    if (!stream || FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(reader->SetProperty(XmlReaderProperty_MaxElementDepth, kMaxElementDepth)) ||
        FAILED(reader->SetInput(stream.Get()))) {
        error = {L"无法读取 XML 内容", 0, 0};
        return std::nullopt;
    }
    std::vector<DefaultAssociation> associations;
    if (!ReadElements(*reader.Get(), associations, error)) return std::nullopt;
    return associations;
}

// Gives one comparison for each association, in the same order, repeats included.
std::vector<DefaultsComparison> CompareDefaults(const std::vector<DefaultAssociation>& wanted,
                                                const resolve::RegistryRoots& roots) {
    // Each extension is resolved once, however often and in whatever case
    // the file names it.
    struct Effective {
        bool hasWinner = false;
        std::wstring progId, source;
    };
    std::map<std::wstring, Effective> effectiveByExtension;
    std::vector<DefaultsComparison> comparisons;
    comparisons.reserve(wanted.size());
    for (const DefaultAssociation& association : wanted) {
        // This verdict stands for an identifier that is neither kind, such as an empty one or a\b.
        DefaultsComparison comparison{association, DefaultsVerdict::NotCompared, {}, {}};
        const std::wstring& identifier = association.identifier;
        // An identifier is an extension with its full stop, or a link's scheme.
        const bool extension = !identifier.empty() && identifier.front() == L'.';
        const bool scheme = !identifier.empty() && !extension && identifier.find(L'\\') == std::wstring::npos;
        if (extension || scheme) {
            // The same name may be both; the mark keeps them apart.
            std::wstring folded = (extension ? L"" : L":") + identifier;
            // Folds the key in place: .txt and .Txt both become .TXT, and http becomes :HTTP. The
            // engine is still asked with the identifier as the file spells it.
            CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
            auto found = effectiveByExtension.find(folded);
            if (found == effectiveByExtension.end()) {
                const resolve::Resolution resolution =
                    extension ? resolve::Explain(identifier, roots) : resolve::ExplainProtocol(identifier, roots);
                Effective effective{resolution.hasWinner, resolution.progId,
                                    resolve::LayerName(resolution.progIdSource)};
                // The key may be moved from here, as the lookup is done. A map's entries stay put
                // when others are added, so the reference taken next holds.
                found = effectiveByExtension.emplace(std::move(folded), std::move(effective)).first;
            }
            const Effective& effective = found->second;
            // With no winner, the effective ProgID and source stay empty in the comparison.
            if (!effective.hasWinner) {
                comparison.verdict = DefaultsVerdict::NotRegistered;
            } else {
                comparison.effectiveProgId = effective.progId;
                comparison.effectiveSource = effective.source;
                // ProgIDs name registry keys, where case does not count: TXTFILE matches txtfile.
                comparison.verdict = win32::SameIgnoringCase(effective.progId, association.progId)
                                         ? DefaultsVerdict::Matches
                                         : DefaultsVerdict::Differs;
            }
        }
        comparisons.push_back(std::move(comparison));
    }
    return comparisons;
}

}  // namespace exports
