#pragma once
// A share that UNC names reach under Wine: \\<server>\<share> is the folder
// dosdevices\unc\<server>\<share> of the prefix, so a test can put real files
// "on the network" and show that they are never looked at. Removed again at
// the end of the scope.
#include <string>

class NetworkShare {
public:
    NetworkShare();
    ~NetworkShare();
    NetworkShare(const NetworkShare&) = delete;
    NetworkShare& operator=(const NetworkShare&) = delete;

    // False outside Wine, or when the prefix's folder cannot be made.
    bool ready() const { return !folder_.empty(); }
    // \\<server>\<share>\<name>, and the same file as a local path.
    std::wstring Unc(const std::wstring& name) const { return unc_ + L"\\" + name; }
    std::wstring Local(const std::wstring& name) const { return folder_ + L"\\" + name; }
    // A small file on the share.
    void Put(const std::wstring& name) const;

private:
    std::wstring server_;
    std::wstring folder_;  // ...\dosdevices\unc\<server>\share
    std::wstring unc_;     // \\<server>\share
};

// Whether the probe module left its mark: it ran in this process.
bool ProbeRan(const std::wstring& probe);
void ForgetProbeMarks();
