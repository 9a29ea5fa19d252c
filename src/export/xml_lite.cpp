#include "export/xml_lite.h"

namespace exports {
namespace {

using CreateFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

}  // namespace

XmlLite::XmlLite() : library_(LoadLibraryW(L"xmllite.dll")) {}

void* XmlLite::Create(const char* entryPoint, REFIID interfaceId) const {
    if (!library_) return nullptr;
    const auto create =
        reinterpret_cast<CreateFunction>(reinterpret_cast<void*>(GetProcAddress(library_.get(), entryPoint)));
    void* object = nullptr;
    if (create == nullptr || FAILED(create(interfaceId, &object, nullptr))) return nullptr;
    return object;
}

IXmlReader* XmlLite::CreateReader() const {
    return static_cast<IXmlReader*>(Create("CreateXmlReader", __uuidof(IXmlReader)));
}

IXmlWriter* XmlLite::CreateWriter() const {
    return static_cast<IXmlWriter*>(Create("CreateXmlWriter", __uuidof(IXmlWriter)));
}

}  // namespace exports
