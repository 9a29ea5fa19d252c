#pragma once
// The captions Windows gives the canonical verbs (open, print, ...) when
// their keys carry none.
#include <string>

namespace resolve {

// The caption of a canonical verb in the user's language: the platform's own
// string where shell32 has it, else the caption a Chinese Windows shows.
// Empty for a verb that is not canonical.
std::wstring CanonicalVerbCaption(const std::wstring& verb);

}  // namespace resolve
