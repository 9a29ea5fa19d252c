#include "export/utf8_stream.h"

#include "export/utf8.h"

namespace exports {
namespace {

constexpr std::size_t kPieceSize = 1u << 20;

}  // namespace

Utf8Stream::Utf8Stream(ByteReader& source) : source_(source) {
    block_.resize(kPieceSize);
    const std::size_t size = ReadRaw(3);
    block_.resize(size);
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(block_[index]); };
    if (size >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        utf16_ = true;
        raw_.assign(block_.begin() + 2, block_.end());
        block_.clear();
        AppendUtf16(raw_.data(), raw_.size());
        if (block_.empty()) Fill();
    } else if (size >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        at_ = 3;
        if (AtEnd()) Fill();
    }
}

// Reads into the start of block_ until it holds at least `least` bytes or
// the source ends; how many it holds.
std::size_t Utf8Stream::ReadRaw(std::size_t least) {
    std::size_t size = 0;
    while (size < least) {
        const std::size_t read = source_.Read(block_.data() + size, block_.size() - size);
        if (read == 0) break;
        size += read;
    }
    return size;
}

void Utf8Stream::Advance() {
    recent_[offset_ % std::size(recent_)] = {offset_, line_, column_};
    AdvancePlace(static_cast<unsigned char>(block_[at_]), line_, column_);
    ++offset_;
    if (++at_ == block_.size()) Fill();
}

// The next piece of UTF-8; none at the end of the source.
void Utf8Stream::Fill() {
    at_ = 0;
    if (!utf16_) {
        block_.resize(kPieceSize);
        block_.resize(source_.Read(block_.data(), block_.size()));
        return;
    }
    block_.clear();
    raw_.resize(kPieceSize);
    while (block_.empty()) {
        const std::size_t read = source_.Read(raw_.data(), raw_.size());
        if (read == 0) {
            // A high surrogate at the very end is alone: U+FFFD.
            if (pendingSurrogate_ != 0) block_ = ToUtf8(std::wstring(1, static_cast<wchar_t>(pendingSurrogate_)));
            pendingSurrogate_ = 0;
            return;
        }
        AppendUtf16(raw_.data(), read);
    }
}

// Converts through the platform, which gives U+FFFD for a lone surrogate.
// A unit split between two pieces, or a pair, waits for the next piece.
void Utf8Stream::AppendUtf16(const char* bytes, std::size_t size) {
    std::wstring& units = units_;
    units.clear();
    if (pendingSurrogate_ != 0) units += static_cast<wchar_t>(pendingSurrogate_);
    pendingSurrogate_ = 0;
    std::size_t index = 0;
    if (carriedByte_ >= 0 && size > 0) {
        units += static_cast<wchar_t>(carriedByte_ | (static_cast<unsigned char>(bytes[index++]) << 8));
        carriedByte_ = -1;
    }
    for (; index + 1 < size; index += 2)
        units += static_cast<wchar_t>(static_cast<unsigned char>(bytes[index]) |
                                      (static_cast<unsigned char>(bytes[index + 1]) << 8));
    if (index < size) carriedByte_ = static_cast<unsigned char>(bytes[index]);
    if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) {
        pendingSurrogate_ = static_cast<char16_t>(units.back());
        units.pop_back();
    }
    block_ += ToUtf8(units);
}

bool Utf8Stream::Locate(std::size_t offset, int& line, int& column) const {
    if (offset == offset_) {
        line = line_;
        column = column_;
        return true;
    }
    const Place& place = recent_[offset % std::size(recent_)];
    if (place.offset != offset) return false;
    line = place.line;
    column = place.column;
    return true;
}

}  // namespace exports
