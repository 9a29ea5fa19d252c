#pragma once
// The floor for each timed feature: the same platform calls the program has
// to make, with nothing of the window around them.
#include <string>

namespace bench {

// Enumerates HKEY_CLASSES_ROOT with RegEnumKeyExA and makes both shell
// queries (large and small icon) for every name that begins with a full
// stop. Returns the number of extensions met.
int BareScanLoop();

// Reads what the details pane shows for one extension (with its full
// stop): the extension key's default and content type, the class key's
// DefaultIcon and shell defaults, and every verb's caption and command.
// Returns the number of verbs read.
int BareDetailsRead(const std::string& extension);

}  // namespace bench
