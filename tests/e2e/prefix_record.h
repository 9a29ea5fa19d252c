#pragma once
// What the driver knows about its prefix's class root: the extensions the
// new prefix had before any case ran, and the extensions the driver's own
// imports have added since. Together they tell every extension's origin,
// whichever cases have run before.
#include <string>
#include <vector>

namespace outside {

// Reads the class root's extension keys with reg.exe. The driver's main()
// calls it once, before the first case, while the prefix is still new.
void RecordTheNewPrefix();
// The new prefix's extension keys with their full stops, in the order reg.exe
// lists them; empty if the record was not taken or reg.exe listed none.
const std::vector<std::wstring>& ExtensionsOfTheNewPrefix();

// Every import of the driver notes the extension keys it adds.
void NoteImportedExtensions(const std::vector<std::wstring>& extensions);
// Whether an import of the driver added this extension key (case ignored, as
// the registry ignores it).
bool AddedByTheDriver(const std::wstring& extension);

}  // namespace outside
