#include "window/file_list_rows.h"

#include <algorithm>

namespace ui {

void FileListRows::Clear() {
    rows_.clear();
    order_.clear();
    retired_.clear();
    onlyMarked_ = false;
    keys_.Clear();
}

int FileListRows::Add(Row row, const std::optional<Order>& order) {
    const int id = static_cast<int>(rows_.size());
    keys_.Add(id, row.extension, row.typeName);
    const bool passesFilter = !onlyMarked_ || row.mark != Mark::None;
    rows_.push_back(std::move(row));
    retired_.push_back(false);
    if (!passesFilter) return -1;
    auto place = order_.end();
    if (order) {
        // Halving keeps a long scan into a sorted list fast.
        place = std::lower_bound(order_.begin(), order_.end(), id, [&](int shown, int added) {
            return keys_.Compare(shown, added, order->column, order->direction) < 0;
        });
    }
    const auto inserted = order_.insert(place, id);
    return static_cast<int>(inserted - order_.begin());
}

void FileListRows::RemoveAt(int position) {
    if (position >= 0 && position < Count()) order_.erase(order_.begin() + position);
}

const FileListRows::Row* FileListRows::At(int position) const {
    const int id = IdAt(position);
    return id < 0 ? nullptr : &rows_[static_cast<std::size_t>(id)];
}

int FileListRows::IdAt(int position) const {
    if (position < 0 || position >= Count()) return -1;
    return order_[static_cast<std::size_t>(position)];
}

int FileListRows::PositionOf(int id) const {
    if (id < 0) return -1;
    const auto found = std::find(order_.begin(), order_.end(), id);
    return found == order_.end() ? -1 : static_cast<int>(found - order_.begin());
}

bool FileListRows::SetOpener(int id, Opener opener) {
    if (id < 0 || static_cast<std::size_t>(id) >= rows_.size()) return false;
    keys_.AddOpener(id, opener.application, opener.source, opener.problems);
    rows_[static_cast<std::size_t>(id)].opener = std::move(opener);
    return true;
}

const FileListRows::Row* FileListRows::WithId(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= rows_.size()) return nullptr;
    return &rows_[static_cast<std::size_t>(id)];
}

void FileListRows::Sort(const Order& order) {
    // The comparison ends with the order of adding, so it never calls two
    // rows equal and a plain sort gives one order for every run.
    keys_.Sort(order_, order.column, order.direction);
}

bool FileListRows::SetMark(int id, Mark mark, std::wstring tip) {
    if (id < 0 || static_cast<std::size_t>(id) >= rows_.size()) return false;
    Row& row = rows_[static_cast<std::size_t>(id)];
    row.mark = mark;
    row.markTip = std::move(tip);
    return true;
}

void FileListRows::ClearMarks(const std::optional<Order>& order) {
    for (std::size_t id = 0; id < rows_.size(); ++id) {
        if (rows_[id].mark == Mark::Removed) retired_[id] = true;
        rows_[id].mark = Mark::None;
        rows_[id].markTip.clear();
    }
    onlyMarked_ = false;
    Reorder(order);
}

void FileListRows::ShowOnlyMarked(bool on, const std::optional<Order>& order) {
    onlyMarked_ = on;
    Reorder(order);
}

void FileListRows::Reorder(const std::optional<Order>& order) {
    order_.clear();
    for (std::size_t id = 0; id < rows_.size(); ++id)
        if (!retired_[id] && (!onlyMarked_ || rows_[id].mark != Mark::None)) order_.push_back(static_cast<int>(id));
    if (order) Sort(*order);
}

}  // namespace ui
