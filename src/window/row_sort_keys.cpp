#include "window/row_sort_keys.h"

#include <algorithm>

namespace ui {

namespace {

constexpr DWORD kCollation = LCMAP_SORTKEY | NORM_IGNORECASE;

// The bytes that order the text as the user's locale does, case ignored.
// A text that cannot be collated gets an empty key and sorts first.
std::string CollationKey(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int size =
        LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kCollation, text.c_str(), length, nullptr, 0, nullptr, nullptr, 0);
    if (size <= 0) return {};
    std::string key(static_cast<std::size_t>(size), '\0');
    // With LCMAP_SORTKEY the output is a byte array, whatever the pointer's type.
    const int written = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kCollation, text.c_str(), length,
                                      reinterpret_cast<LPWSTR>(key.data()), size, nullptr, nullptr, 0);
    key.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return key;
}

// std::string compares its bytes as unsigned values, as collation keys need.
int CompareKeys(const std::string& a, const std::string& b) {
    const int result = a.compare(b);
    return (result > 0) - (result < 0);
}

}  // namespace

void RowSortKeys::Add(int row, const std::wstring& extension, const std::wstring& typeName) {
    if (row < 0) return;
    const auto index = static_cast<std::size_t>(row);
    if (index >= rows_.size()) rows_.resize(index + 1);
    rows_[index] = Row{{CollationKey(extension), CollationKey(typeName)}};
}

void RowSortKeys::AddOpener(int row, const std::wstring& application, const std::wstring& source, int problems) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
    Row& keys = rows_[static_cast<std::size_t>(row)];
    keys.keys[2] = CollationKey(application);
    keys.keys[3] = CollationKey(source);
    // A count as bytes that order as the number does, after the empty key of none.
    std::string count;
    if (problems > 0)
        for (int shift = 24; shift >= 0; shift -= 8) count.push_back(static_cast<char>((problems >> shift) & 0xFF));
    if (!count.empty()) count.insert(count.begin(), '\x01');
    keys.keys[4] = std::move(count);
}

const std::string& RowSortKeys::KeyOf(const Row& row, int column) {
    return row.keys[column > 0 && column < kColumns ? column : 0];
}

const RowSortKeys::Row* RowSortKeys::Find(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
    return &rows_[static_cast<std::size_t>(row)];
}

std::uint64_t RowSortKeys::KeyPrefix(int row, int column) const {
    const Row* found = Find(row);
    if (!found) return 0;
    const std::string& key = KeyOf(*found, column);
    // Zero, the least byte, pads a short key: two prefixes that differ then
    // order their keys as the whole keys do.
    std::uint64_t prefix = 0;
    for (std::size_t index = 0; index < sizeof prefix; ++index) {
        const unsigned char byte = index < key.size() ? static_cast<unsigned char>(key[index]) : 0;
        prefix = (prefix << 8) | byte;
    }
    return prefix;
}

void RowSortKeys::Sort(std::vector<int>& rows, int column, Direction direction) const {
    struct Entry {
        std::uint64_t prefix;
        int row;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (const int row : rows) entries.push_back({KeyPrefix(row, column), row});
    const bool descending = direction == Direction::Descending;
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.prefix != b.prefix) return descending ? a.prefix > b.prefix : a.prefix < b.prefix;
        return Compare(a.row, b.row, column, direction) < 0;
    });
    for (std::size_t index = 0; index < rows.size(); ++index) rows[index] = entries[index].row;
}

int RowSortKeys::Compare(int a, int b, int column, Direction direction) const {
    int result = 0;
    const Row* first = Find(a);
    const Row* second = Find(b);
    if (first && second) {
        result = CompareKeys(KeyOf(*first, column), KeyOf(*second, column));
        const int tieBreak = column == 0 ? 1 : 0;
        if (result == 0) result = CompareKeys(KeyOf(*first, tieBreak), KeyOf(*second, tieBreak));
    }
    if (result == 0) result = a < b ? -1 : (a > b ? 1 : 0);
    return direction == Direction::Descending ? -result : result;
}

}  // namespace ui
