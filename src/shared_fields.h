#pragma once
// The working fields that the scan and the details share. They live in the
// main window for as long as it does; the scan and the details each reset
// what they rely on before they use it.
#include <windows.h>
#include <string>

#include "registry/class_registry.h"
#include "registry/value_reader.h"

struct SharedFields {
    std::wstring sExtension;            // current extension, without its full stop
    std::wstring sTypeName;             // its shell type name
    std::wstring sImageKey;             // "#" + extension + "#"
    LONG lEnumIndex = 0;                // 0-based subkey index of the running enumeration
    registry::EnumBuffers enumBuffers;  // sKeyName, sKeyClass, ftLastWrite
    registry::ValueReader values;       // vRegValue, sRegText and the read state
};
