#pragma once
// The 解析 engine against a bare read of the same keys, for one extension
// with 10 verbs in a machine hive and nothing of the current user's.
#include <windows.h>

#include <string>

#include "resolve/resolution.h"

namespace bench {

constexpr wchar_t kExplainExtension[] = L".bvexplain";
constexpr int kExplainVerbs = 10;

// Two hives below HKCU\Software\Brisvane-bench\<pid>-explain: the user's
// Software\Classes is empty, the machine's holds the extension and its ProgID.
class ExplainHives {
public:
    ExplainHives();
    ~ExplainHives();
    ExplainHives(const ExplainHives&) = delete;
    ExplainHives& operator=(const ExplainHives&) = delete;

    resolve::RegistryRoots Roots() const { return {{user_, L"HKEY_CURRENT_USER"}, {machine_, L"HKEY_LOCAL_MACHINE"}}; }
    HKEY user() const { return user_; }
    HKEY machine() const { return machine_; }

private:
    std::wstring path_;
    HKEY user_ = nullptr;
    HKEY machine_ = nullptr;
};

// Exactly the opens and reads the engine makes for this fixture, nothing more:
// the per-user layers (missing), the extension key in both hives, the ProgID's
// values, CurVer, OpenWithProgids, DefaultIcon, every verb of every layer.
// Returns the number of verbs read.
int BareExplainRead(const ExplainHives& hives);

// Times the engine against the bare read and prints the figure.
void MeasureExplain();

}  // namespace bench
