/*
 * Maps JSON pointers to places in the text by scanning it once with a small recursive reader. The
 * first pointer lookup runs Index, which moves one shared cursor, pos_, through the root value
 * while Value records where each nested value starts. Offset then searches that table, and
 * Position turns a byte offset into line and column through a second table, built separately on
 * its first use.
 */
#include "engine/level/LevelTextLocator.h"

#include <algorithm>

#include "engine/core/LoadContext.h"

namespace engine {

void LevelTextLocator::Position(size_t offset, size_t& line, size_t& column) {
    // A table of line starts, so that placing every value of a big level costs a search each
    // instead of a walk from the top.
    if (lineStarts_.empty()) {
        lineStarts_.push_back(0);
        for (size_t i = 0; i < text_.size(); ++i)
            if (text_[i] == '\n') lineStarts_.push_back(i + 1);
    }
    // The line is the last one starting at or before the offset.
    const size_t clamped = std::min(offset, text_.size());
    auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), clamped);
    line = static_cast<size_t>(after - lineStarts_.begin());
    column = offset - lineStarts_[line - 1] + 1;
}

// Cuts off the last segment until a recorded pointer matches, so a missing "/a/b" falls back to
// "/a" and then to "", the root. With no slash left to cut, the answer is 0.
size_t LevelTextLocator::Offset(const std::string& pointer) {
    Index();
    std::string p = pointer;
    for (;;) {
        if (auto it = starts_.find(p); it != starts_.end()) return it->second;
        size_t slash = p.rfind('/');
        if (slash == std::string::npos) return 0;
        p.resize(slash);
    }
}

void LevelTextLocator::Find(const std::string& pointer, size_t& line, size_t& column) {
    Position(Offset(pointer), line, column);
}

std::string LevelTextLocator::Where(const std::string& pointer) {
    size_t line = 0, column = 0;
    Find(pointer, line, column);
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

void LevelTextLocator::Index() {
    if (indexed_) return;
    indexed_ = true;
    pos_ = 0;
    Skip();
    if (pos_ < text_.size()) Value("");
}

void LevelTextLocator::Skip() {
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++pos_;
        } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
            size_t end = text_.find("*/", pos_ + 2);
            pos_ = end == std::string_view::npos ? text_.size() : end + 2;
        } else {
            return;
        }
    }
}

void LevelTextLocator::String(std::string* out) {
    ++pos_;  // opening quote
    while (pos_ < text_.size() && text_[pos_] != '"') {
        // Stepping over the backslash keeps an escaped quote from ending the string.
        if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) {
            // Keys with escapes are rare in content; keep the escaped character as written.
            ++pos_;
        }
        if (out) out->push_back(text_[pos_]);
        ++pos_;
    }
    ++pos_;  // closing quote
}

// Expects pos_ on the value's first character and leaves it just past the value, so callers run
// Skip first. When a key occurs twice, emplace keeps the first offset.
void LevelTextLocator::Value(const std::string& pointer) {
    starts_.emplace(pointer, pos_);
    if (pos_ >= text_.size()) return;
    char c = text_[pos_];
    if (c == '{') {
        ++pos_;
        for (;;) {
            Skip();
            if (pos_ >= text_.size() || text_[pos_] == '}') break;
            std::string key;
            String(&key);
            Skip();
            ++pos_;  // ':'
            Skip();
            Value(pointer + "/" + LoadContext::EscapePointer(key));
            Skip();
            if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
        }
        ++pos_;
    } else if (c == '[') {
        ++pos_;
        for (size_t i = 0;; ++i) {
            Skip();
            if (pos_ >= text_.size() || text_[pos_] == ']') break;
            Value(pointer + "/" + std::to_string(i));
            Skip();
            if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
        }
        ++pos_;
    } else if (c == '"') {
        String(nullptr);
    } else {
        while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '}' && text_[pos_] != ']' &&
               text_[pos_] != ' ' && text_[pos_] != '\n' && text_[pos_] != '\r' && text_[pos_] != '\t' &&
               text_[pos_] != '/')
            ++pos_;
    }
}

}  // namespace engine
