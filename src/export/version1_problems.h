#pragma once
// Version 1 of the export stored each problem as its sentence alone. Read
// back, the sentence gives its kind and subject again, from the wording
// version 1 was written with, so that a version-1 export diffs against a
// version-2 one by what the problems are about.
#include <string>

#include "export/export_records.h"

namespace exports {

// The problem a version-1 sentence states. A sentence in no wording that
// version 1 used has no kind and is its own subject, so that it is compared
// whole.
ExportProblem ProblemFromVersion1(const std::wstring& sentence);

}  // namespace exports
