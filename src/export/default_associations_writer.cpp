// The default-associations file of what is in effect, as the platform's
// deployment tooling exports and imports it.
#include <windows.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include "export/default_associations.h"
#include "export/xml_lite.h"
#include "resolve/program_names.h"
#include "resolve/protocol.h"

namespace exports {
namespace {

using Microsoft::WRL::ComPtr;

// Whether the text comes back unchanged from an attribute: XML has no way to
// write most control characters, and a reader turns tabs and line breaks
// in an attribute into spaces.
bool FitsAnAttribute(const std::wstring& text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const wchar_t c = text[at];
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) return false;
        if (IS_HIGH_SURROGATE(c)) {
            if (at + 1 == text.size() || !IS_LOW_SURROGATE(text[at + 1])) return false;
            ++at;
        } else if (IS_LOW_SURROGATE(c)) {
            return false;
        }
    }
    return true;
}

void Take(const resolve::Resolution& resolution, const std::wstring& identifier, EffectiveDefaults& defaults) {
    if (!resolution.hasWinner || resolution.progId.empty()) return;
    if (!FitsAnAttribute(identifier) || !FitsAnAttribute(resolution.progId) ||
        !FitsAnAttribute(resolution.application)) {
        defaults.unwritable.push_back(identifier);
        return;
    }
    defaults.associations.push_back({identifier, resolution.progId, resolution.application, 0});
}

bool StreamBytes(IStream& stream, std::string& bytes) {
    STATSTG status{};
    if (FAILED(stream.Stat(&status, STATFLAG_NONAME)) || FAILED(stream.Seek({}, STREAM_SEEK_SET, nullptr)))
        return false;
    bytes.assign(static_cast<std::size_t>(status.cbSize.QuadPart), '\0');
    ULONG read = 0;
    if (!bytes.empty() && FAILED(stream.Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read))) return false;
    bytes.resize(read);
    return true;
}

// Whether this XmlLite escapes what it writes in an attribute, as Windows'
// does. Wine 8's writes "&", "<" and quotes as they are, which makes the
// file unreadable, so there the values are escaped before they are given.
bool EscapesAttributes(const XmlLite& xmlLite) {
    ComPtr<IXmlWriter> writer;
    writer.Attach(xmlLite.CreateWriter());
    ComPtr<IStream> stream;
    stream.Attach(SHCreateMemStream(nullptr, 0));
    std::string bytes;
    if (!writer || !stream || FAILED(writer->SetOutput(stream.Get())) ||
        FAILED(writer->WriteStartElement(nullptr, L"a", nullptr)) ||
        FAILED(writer->WriteAttributeString(nullptr, L"b", nullptr, L"&")) || FAILED(writer->WriteEndElement()) ||
        FAILED(writer->Flush()) || !StreamBytes(*stream.Get(), bytes))
        return true;
    return bytes.find("&amp;") != std::string::npos;
}

std::wstring Escaped(const std::wstring& text) {
    std::wstring escaped;
    for (const wchar_t c : text) {
        switch (c) {
            case L'&':
                escaped += L"&amp;";
                break;
            case L'<':
                escaped += L"&lt;";
                break;
            case L'>':
                escaped += L"&gt;";
                break;
            case L'"':
                escaped += L"&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

bool Write(IXmlWriter& writer, const std::vector<DefaultAssociation>& associations, bool escapeFirst) {
    const auto attribute = [&](const wchar_t* name, const std::wstring& value) {
        return SUCCEEDED(
            writer.WriteAttributeString(nullptr, name, nullptr, (escapeFirst ? Escaped(value) : value).c_str()));
    };
    if (FAILED(writer.WriteStartDocument(XmlStandalone_Omit)) ||
        FAILED(writer.WriteStartElement(nullptr, L"DefaultAssociations", nullptr)))
        return false;
    for (const DefaultAssociation& association : associations) {
        if (FAILED(writer.WriteStartElement(nullptr, L"Association", nullptr)) ||
            !attribute(L"Identifier", association.identifier) || !attribute(L"ProgId", association.progId) ||
            !attribute(L"ApplicationName", association.applicationName) || FAILED(writer.WriteEndElement()))
            return false;
    }
    return SUCCEEDED(writer.WriteEndDocument()) && SUCCEEDED(writer.Flush());
}

}  // namespace

EffectiveDefaults CollectEffectiveDefaults(const resolve::RegistryRoots& roots) {
    EffectiveDefaults defaults;
    resolve::ProgramNames names;
    for (const std::wstring& extension : resolve::ListExtensions(roots))
        Take(resolve::Explain(extension, roots, names), extension, defaults);
    for (const std::wstring& scheme : resolve::ListProtocols(roots))
        Take(resolve::ExplainProtocol(scheme, roots), scheme, defaults);
    return defaults;
}

bool WriteDefaultAssociations(const std::vector<DefaultAssociation>& associations, std::string& bytes,
                              std::wstring& reason) {
    const XmlLite xmlLite;
    ComPtr<IXmlWriter> writer;
    writer.Attach(xmlLite.CreateWriter());
    ComPtr<IStream> stream;
    stream.Attach(SHCreateMemStream(nullptr, 0));
    if (!writer || !stream) {
        reason = L"无法加载 XmlLite（xmllite.dll）";
        return false;
    }
    if (FAILED(writer->SetProperty(XmlWriterProperty_Indent, TRUE)) || FAILED(writer->SetOutput(stream.Get())) ||
        !Write(*writer.Get(), associations, !EscapesAttributes(xmlLite)) || !StreamBytes(*stream.Get(), bytes)) {
        reason = L"XmlLite 无法写出默认关联文件";
        return false;
    }
    return true;
}

}  // namespace exports
