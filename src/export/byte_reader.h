#pragma once
// Where a document's bytes come from, a piece at a time, so that a large
// file is never held whole: a file the user named, or bytes in memory.
#include <cstddef>
#include <cstring>
#include <string_view>

namespace exports {

class ByteReader {
public:
    virtual ~ByteReader() = default;
    // Copies up to capacity bytes into the buffer; 0 at the end, or when the
    // source fails (which it then says in its own way).
    virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
};

class MemoryReader : public ByteReader {
public:
    explicit MemoryReader(std::string_view bytes) : rest_(bytes) {}
    std::size_t Read(char* buffer, std::size_t capacity) override {
        const std::size_t size = rest_.size() < capacity ? rest_.size() : capacity;
        std::memcpy(buffer, rest_.data(), size);
        rest_.remove_prefix(size);
        return size;
    }

private:
    std::string_view rest_;
};

}  // namespace exports
