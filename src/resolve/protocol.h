#pragma once
// Links as well as files: what opens http:, mailto: and every other scheme,
// read by the same engine layer by layer. A scheme is written with its
// colon where the user types it ("mailto:") and without it in the registry
// and in default-associations files ("mailto").
#include <string>
#include <vector>

#include "resolve/resolution.h"

namespace resolve {

// Whether a name the user typed is a scheme: it ends with a colon ("mailto:").
bool IsProtocolName(const std::wstring& name);
// The scheme without its colon.
std::wstring SchemeOf(const std::wstring& name);
// ".txt" for a file type, "mailto:" for a link.
std::wstring SubjectName(const Resolution& resolution);

// Explains one scheme ("mailto", without its colon) against the given roots.
Resolution ExplainProtocol(const std::wstring& scheme, const RegistryRoots& roots);
// The same, each program file's name read once for every scheme and
// extension explained with these names.
Resolution ExplainProtocol(const std::wstring& scheme, const RegistryRoots& roots, ProgramNames& names);
// A scheme ("mailto:") or an extension (".txt"), as the name says.
Resolution ExplainNamed(const std::wstring& name, const RegistryRoots& roots);

// The platform's own answer for one scheme (AssocQueryStringW with
// ASSOCF_IS_PROTOCOL), from the real class registry of this process.
PlatformAnswer AskPlatformAboutProtocol(const std::wstring& scheme);
PlatformAnswer AskPlatformNamed(const std::wstring& name);

// Every scheme either hive's Software\Classes declares with a URL Protocol
// value, and every one the current user chose a program for
// (UrlAssociations\<scheme>\UserChoice or UserChoiceLatest), merged and
// sorted case-insensitively, each once, without its colon.
std::vector<std::wstring> ListProtocols(const RegistryRoots& roots);
// Whether there is anything to explain for the scheme: a key of its name in
// either hive's Software\Classes, or a per-user choice.
bool IsKnownProtocol(const std::wstring& scheme, const RegistryRoots& roots);

}  // namespace resolve
