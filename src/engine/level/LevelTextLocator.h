#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

/// Finds where a value of a JSON text starts, by JSON pointer ("/objects/2/fields/speed"), so
/// messages about a level file can name its line and column. Accepts the same JSON as the scene
/// reader (with // and /* */ comments); the text must already have parsed. The index is built on
/// the first question. Keeps a view of `text`: the text must outlive the locator.
class LevelTextLocator {
public:
    explicit LevelTextLocator(std::string_view text) : text_(text) {}

    /// 1-based line and column of the first character of the value at `pointer` ("" is the whole
    /// text). When the pointer names nothing, its longest existing prefix is used.
    void Find(const std::string& pointer, size_t& line, size_t& column);
    /// Line and column of a byte offset into the text.
    void Position(size_t offset, size_t& line, size_t& column);
    /// Byte offset of the value at `pointer` (see `Find`).
    size_t Offset(const std::string& pointer);
    /// "line L, column C" of the value at `pointer`.
    std::string Where(const std::string& pointer);

private:
    void Index();
    void Skip();
    void Value(const std::string& pointer);
    void String(std::string* out);

    std::string_view text_;
    size_t pos_ = 0;
    bool indexed_ = false;
    std::unordered_map<std::string, size_t> starts_;
    std::vector<size_t> lineStarts_;  // offset of each line's first character (made on first use)
};

}  // namespace engine
