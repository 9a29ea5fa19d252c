#pragma once
// The words a figure's target line ends with.

namespace bench {

inline const char* Verdict(bool met) { return met ? "PASS" : "MISS"; }
// For an aim beyond the target: said apart from PASS and MISS, so that a
// search for MISS finds only missed targets.
inline const char* AimWord(bool met) { return met ? "met" : "not met"; }

}  // namespace bench
