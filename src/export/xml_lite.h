#pragma once
// The platform's XmlLite, loaded by name: mingw has no import library for it.
// Keep the XmlLite object alive longer than every reader and writer it made.
#include <windows.h>
#include <objidl.h>
#include <xmllite.h>

#include "win32/unique_handle.h"

namespace exports {

class XmlLite {
public:
    XmlLite();
    // Null when xmllite.dll or the entry point is missing, or creation failed.
    IXmlReader* CreateReader() const;
    IXmlWriter* CreateWriter() const;

private:
    using UniqueLibrary = win32::UniqueHandle<HMODULE, FreeLibrary>;
    void* Create(const char* entryPoint, REFIID interfaceId) const;
    UniqueLibrary library_;
};

}  // namespace exports
