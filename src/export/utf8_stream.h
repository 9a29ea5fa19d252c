#pragma once
// A document's text as UTF-8, one byte at a time, for the JSON parser: UTF-8
// as it is (a byte-order mark skipped), and UTF-16 with its byte-order mark
// (what a PowerShell redirection writes) converted on the way. Only a piece
// of the file is held at a time. Knows the line and column of the last bytes
// it gave, for the messages.
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "export/byte_reader.h"

namespace exports {

class Utf8Stream {
public:
    explicit Utf8Stream(ByteReader& source);
    Utf8Stream(const Utf8Stream&) = delete;
    Utf8Stream& operator=(const Utf8Stream&) = delete;

    bool AtEnd() const { return at_ == block_.size(); }
    char Current() const { return block_[at_]; }
    void Advance();

    // The 1-based line and column (in characters) of the byte at this
    // offset, for the last few bytes given; false for one further back.
    bool Locate(std::size_t offset, int& line, int& column) const;

    // What nlohmann-json's iterator input takes: a single pass.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = char;

        Iterator() = default;
        explicit Iterator(Utf8Stream* stream) : stream_(stream) {}
        char operator*() const { return stream_->Current(); }
        Iterator& operator++() {
            stream_->Advance();
            return *this;
        }
        bool operator==(const Iterator& other) const { return Ended() == other.Ended(); }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        bool Ended() const { return stream_ == nullptr || stream_->AtEnd(); }
        Utf8Stream* stream_ = nullptr;
    };
    Iterator begin() { return Iterator(this); }
    Iterator end() { return Iterator(); }

private:
    struct Place {
        std::size_t offset = static_cast<std::size_t>(-1);
        int line = 0, column = 0;
    };

    std::size_t ReadRaw(std::size_t least);
    void Fill();
    void AppendUtf16(const char* bytes, std::size_t size);

    ByteReader& source_;
    bool utf16_ = false;
    std::vector<char> raw_;  // a piece of a UTF-16 file, before conversion
    std::wstring units_;     // the same as UTF-16 units
    std::string block_;      // the piece of UTF-8 being given
    std::size_t at_ = 0;
    int carriedByte_ = -1;           // the first byte of a UTF-16 unit split between two pieces
    char16_t pendingSurrogate_ = 0;  // a high surrogate waiting for its low half
    std::size_t offset_ = 0;         // of the current byte, from the start of the UTF-8 text
    int line_ = 1, column_ = 1;      // of the current byte
    Place recent_[8];
};

// The place after a byte, from the place before it: a line break starts a
// new line; continuation bytes belong to the character before.
inline void AdvancePlace(unsigned char byte, int& line, int& column) {
    if (byte == '\n') {
        ++line;
        column = 1;
    } else if ((byte & 0xC0) != 0x80) {
        ++column;
    }
}

}  // namespace exports
