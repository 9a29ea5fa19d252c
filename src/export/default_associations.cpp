#include "export/default_associations.h"

#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>
#include <xmllite.h>
#include <wrl/client.h>

#include <cstdio>

#include "win32/unique_handle.h"

namespace exports {
namespace {

using Microsoft::WRL::ComPtr;
using UniqueLibrary = win32::UniqueHandle<HMODULE, FreeLibrary>;
using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

std::wstring HresultText(HRESULT result) {
    wchar_t text[16]{};
    std::swprintf(text, ARRAYSIZE(text), L"0x%08lX", static_cast<unsigned long>(result));
    return text;
}

std::wstring Attribute(IXmlReader& reader, const wchar_t* name) {
    if (reader.MoveToAttributeByName(name, nullptr) != S_OK) return {};
    const wchar_t* value = nullptr;
    UINT length = 0;
    reader.GetValue(&value, &length);
    reader.MoveToElement();
    return std::wstring(value, length);
}

InputError FaultAt(IXmlReader& reader, const std::wstring& message) {
    UINT line = 0, column = 0;
    reader.GetLineNumber(&line);
    reader.GetLinePosition(&column);
    return {message, static_cast<int>(line), static_cast<int>(column)};
}

// Walks the elements: the root must be DefaultAssociations; every
// Association below it is taken, anything else is passed over.
bool ReadElements(IXmlReader& reader, std::vector<DefaultAssociation>& associations, InputError& error) {
    bool seenRoot = false;
    XmlNodeType node{};
    HRESULT result = S_OK;
    while ((result = reader.Read(&node)) == S_OK) {
        if (node != XmlNodeType_Element) continue;
        const wchar_t* name = nullptr;
        reader.GetLocalName(&name, nullptr);
        UINT depth = 0;
        reader.GetDepth(&depth);
        if (depth == 0) {
            if (std::wstring_view(name) != L"DefaultAssociations") {
                error = FaultAt(reader, L"根元素应为 DefaultAssociations，而不是 " + std::wstring(name));
                return false;
            }
            seenRoot = true;
        } else if (std::wstring_view(name) == L"Association") {
            UINT line = 0;
            reader.GetLineNumber(&line);
            associations.push_back({Attribute(reader, L"Identifier"), Attribute(reader, L"ProgId"),
                                    Attribute(reader, L"ApplicationName"), static_cast<int>(line)});
        }
    }
    if (FAILED(result)) {
        error = FaultAt(reader, L"XML 格式错误（" + HresultText(result) + L"）");
        return false;
    }
    if (!seenRoot) {
        error = {L"文件中没有 DefaultAssociations 元素", 0, 0};
        return false;
    }
    return true;
}

bool SameProgId(const std::wstring& left, const std::wstring& right) {
    return CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<std::vector<DefaultAssociation>> ReadDefaultAssociations(std::string_view bytes, InputError& error) {
    // XmlLite has no import library in mingw, so it is loaded by name.
    const UniqueLibrary xmlLite(LoadLibraryW(L"xmllite.dll"));
    const auto create = xmlLite ? reinterpret_cast<CreateXmlReaderFunction>(
                                      reinterpret_cast<void*>(GetProcAddress(xmlLite.get(), "CreateXmlReader")))
                                : nullptr;
    ComPtr<IXmlReader> reader;
    if (create == nullptr ||
        FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.GetAddressOf()), nullptr))) {
        error = {L"无法加载 XmlLite（xmllite.dll）", 0, 0};
        return std::nullopt;
    }
    ComPtr<IStream> stream;
    stream.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
    if (!stream || FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(reader->SetInput(stream.Get()))) {
        error = {L"无法读取 XML 内容", 0, 0};
        return std::nullopt;
    }
    std::vector<DefaultAssociation> associations;
    if (!ReadElements(*reader.Get(), associations, error)) return std::nullopt;
    return associations;
}

std::vector<DefaultsComparison> CompareDefaults(const std::vector<DefaultAssociation>& wanted,
                                                const resolve::RegistryRoots& roots) {
    std::vector<DefaultsComparison> comparisons;
    for (const DefaultAssociation& association : wanted) {
        DefaultsComparison comparison{association, DefaultsVerdict::NotCompared, {}, {}};
        if (!association.identifier.empty() && association.identifier.front() == L'.') {
            const resolve::Resolution resolution = resolve::Explain(association.identifier, roots);
            if (!resolution.hasWinner) {
                comparison.verdict = DefaultsVerdict::NotRegistered;
            } else {
                comparison.effectiveProgId = resolution.progId;
                comparison.effectiveSource = resolve::LayerName(resolution.progIdSource);
                comparison.verdict = SameProgId(resolution.progId, association.progId) ? DefaultsVerdict::Matches
                                                                                       : DefaultsVerdict::Differs;
            }
        }
        comparisons.push_back(std::move(comparison));
    }
    return comparisons;
}

}  // namespace exports
