/*
 * Loads JSON content and reports a failure as one line with file, place and problem. `ReadText`
 * fetches the bytes, `Parse` runs the nlohmann SAX parser over them with a `DocumentBuilder` as
 * its handler, and the object variants also require an object at the top. The builder keeps a
 * stack of open containers; returning false from an event stops the parse with the builder's
 * message. Output values are assigned only on success, so a caller's old value survives a failure.
 */
#include "engine/core/ContentReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

namespace engine {
namespace {
using Json = ContentReader::Json;

// The offset of the first '[' or '{' that opens level `depth` + 1, skipping strings and comments;
// npos when there is none. Only asked about text the parser has accepted up to that point.
size_t OpeningBeyond(std::string_view text, int depth) {
    int level = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string and brackets inside strings are not counted.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // Stops on the newline itself; the loop's own increment steps past it.
            i = std::min(text.find('\n', i), text.size());
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            // `end` + 1 is the closing slash, which the loop's increment then passes.
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            // For "[[[" and depth 2 the level reaches 3 at offset 2, which is returned.
            if (++level > depth) return i;
        } else if (c == ']' || c == '}') {
            --level;
        }
    }
    return std::string_view::npos;
}

// "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..." → "syntax
// error ...": the place is given once, in our own form.
std::string ParserProblem(const std::string& what) {
    size_t at = what.find("parse error");
    if (at == std::string::npos) return what;
    // Looks for a colon followed by a space, which comes right after the parser's line and column.
    // Text without this pattern is passed on whole.
    size_t colon = what.find(": ", at);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Builds the document from the parser's events, refusing what the parser itself lets through: a
// key given twice (it would keep one of the two values without a word) and nesting beyond the
// limit (stopped here, before any recursion over the document sees it).
class DocumentBuilder {
public:
    // Both arguments are kept by reference or view, so they must outlive the builder.
    DocumentBuilder(std::string_view text, const std::string& file) : text_(text), file_(file) {}

    Json root;
    std::string error;

    bool null() { return Put(Json(nullptr)) != nullptr; }
    bool boolean(bool v) { return Put(Json(v)) != nullptr; }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)) != nullptr; }
    bool number_float(Json::number_float_t v, const Json::string_t& /*text*/) {
        return Put(Json(v)) != nullptr;
    }
    bool string(Json::string_t& v) { return Put(Json(std::move(v))) != nullptr; }
    bool binary(Json::binary_t& v) { return Put(Json(std::move(v))) != nullptr; }
    bool start_object(std::size_t /*elements*/) { return Open(Json::object()); }
    bool start_array(std::size_t /*elements*/) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Runs before the member's value arrives, while the earlier value is still in place.
    // {"a":1,"a":2} is refused at the second key with the pointer /a; otherwise the name waits in
    // the frame until `Put` uses it.
    bool key(Json::string_t& k) {
        Frame& f = frames_.back();
        if (f.value->contains(k)) {
            error = ContentReader::Message(file_, PointerTo(k), "key given twice");
            return false;
        }
        f.key = std::move(k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token, const Json::exception& e) {
        size_t at = 0;
        std::string problem;
        if (e.id == 406) {  // a number beyond a double's range; `position` is just after it
            // For the token 1e999 ending at position 12, the reported offset is 12 - 5 = 7, its
            // first digit.
            at = position >= token.size() ? position - token.size() : 0;
            problem = "number '" + token + "' is out of range (beyond ±1.8e308)";
        } else {  // `position` counts the characters read, the offending one included
            at = position > 0 ? position - 1 : 0;
            problem = ParserProblem(e.what());
        }
        // An error at the end of input can lie past the last character, hence the clamp.
        error = ContentReader::Message(file_, ContentReader::LineColumn(text_, std::min(at, text_.size())),
                                       "bad JSON: " + problem);
        return false;
    }

private:
    // A container that is still open. `value` points into the tree under `root` and owns nothing.
    struct Frame {
        Json* value;
        std::string key;  // objects: the member being read
    };

    // Places a finished value where the parser is; the new value's address (stable until its
    // container gets another element, which cannot happen while it is open).
    Json* Put(Json&& v) {
        // With no container open, the value is the document itself.
        if (frames_.empty()) {
            root = std::move(v);
            return &root;
        }
        Frame& f = frames_.back();
        if (f.value->is_array()) {
            f.value->push_back(std::move(v));
            return &f.value->back();
        }
        Json& slot = (*f.value)[f.key];
        slot = std::move(v);
        return &slot;
    }

    bool Open(Json&& container) {
        // Tested before anything is stored: kMaxDepth containers are already open, so this one
        // would be a level too deep.
        if (frames_.size() >= static_cast<size_t>(ContentReader::kMaxDepth)) {
            // The start events carry no position, so the text is scanned again to find the
            // bracket.
            size_t at = OpeningBeyond(text_, ContentReader::kMaxDepth);
            error = ContentReader::Message(
                file_, at == std::string_view::npos ? "" : ContentReader::LineColumn(text_, at),
                "more than " + std::to_string(ContentReader::kMaxDepth) +
                    " levels of nested lists and objects (content is never this deep)");
            return false;
        }
        // `Put` must run before the push, because it stores the new container in the frame on top,
        // which is still the parent.
        frames_.push_back({Put(std::move(container)), {}});
        return true;
    }

    bool Close() {
        // The finished container already sits in its parent, so dropping the frame is enough.
        frames_.pop_back();
        return true;
    }

    // The pointer of member `key` of the innermost open object.
    std::string PointerTo(const std::string& key) const {
        std::string p;
        // Walks the frames outside the innermost one. An array's open element is its last, hence
        // size - 1: a repeated "wave" in the first voice gives /voices/0/wave.
        for (size_t i = 0; i + 1 < frames_.size(); ++i)
            p = frames_[i].value->is_array() ? ContentReader::Pointer(p, frames_[i].value->size() - 1)
                                             : ContentReader::Pointer(p, frames_[i].key);
        return ContentReader::Pointer(p, key);
    }

    std::string_view text_;
    const std::string& file_;
    std::vector<Frame> frames_;
};
}  // namespace

bool ContentReader::ReadText(const std::string& file, std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The type is checked before opening because a folder may open without an error and fail only
    // on reading, and opening a pipe can block.
    fs::file_type type = fs::status(file, ec).type();
    if (type == fs::file_type::directory) {
        error = Message(file, "", "cannot open file: it is a folder");
        return false;
    }
    if (ec || type == fs::file_type::not_found) {
        error = Message(file, "", "cannot open file");
        return false;
    }
    if (type != fs::file_type::regular) {
        error = Message(file, "", "cannot open file: not a regular file");
        return false;
    }
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = Message(file, "", "cannot open file");
            return false;
        }
        std::string all;
        // The last block is usually short: `read` then fails, but gcount is above 0 and its bytes
        // are still appended. A file of 20000 bytes arrives as 16384 and 3616, and the next pass
        // reads nothing and ends the loop.
        char buffer[16384];
        // A read error (the file became a folder after the check) sets badbit: istream catches it.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
            all.append(buffer, static_cast<size_t>(in.gcount()));
        // Reaching the end sets only the eof and fail bits, so the bad bit singles out a real read
        // error.
        if (in.bad()) {
            error = Message(file, "", "cannot read file");
            return false;
        }
        text = std::move(all);
        return true;
    } catch (const std::exception& e) {
        error = Message(file, "", std::string("cannot read file: ") + e.what());
        return false;
    }
}

bool ContentReader::Parse(std::string_view text, const std::string& file, Json& out, std::string& error) {
    DocumentBuilder builder(text, file);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json,
                             /*strict=*/true, /*ignore_comments=*/true);
    } catch (const std::exception& e) {  // the parser reports through the builder; only memory can run out
        builder.error = Message(file, "", std::string("cannot read: ") + e.what());
    }
    if (!ok) {
        // The fallback keeps a failure from returning with an empty message.
        error = builder.error.empty() ? Message(file, "", "bad JSON") : builder.error;
        return false;
    }
    out = std::move(builder.root);
    return true;
}

bool ContentReader::Read(const std::string& file, Json& out, std::string& error) {
    std::string text;
    return ReadText(file, text, error) && Parse(text, file, out, error);
}

bool ContentReader::ParseObject(std::string_view text, const std::string& file, std::string_view what,
                                Json& out, std::string& error) {
    // Parsed into a local first, so a document of the wrong type does not reach `out`.
    Json j;
    if (!Parse(text, file, j, error)) return false;
    if (!j.is_object()) {
        error = Message(file, "", WrongType(j, what));
        return false;
    }
    out = std::move(j);
    return true;
}

bool ContentReader::ReadObject(const std::string& file, std::string_view what, Json& out,
                               std::string& error) {
    std::string text;
    return ReadText(file, text, error) && ParseObject(text, file, what, out, error);
}

// Empty parts bring no separator: file "a.json" with no place gives "a.json: bad JSON", and with
// no file the line starts at the place.
std::string ContentReader::Message(std::string_view file, std::string_view where, std::string_view problem) {
    std::string m(file);
    if (!where.empty()) m += (m.empty() ? "" : ": ") + std::string(where);
    m += (m.empty() ? "" : ": ") + std::string(problem);
    return m;
}

std::string ContentReader::WrongType(const Json& j, std::string_view expected) {
    return "wrong type: expected " + std::string(expected) + ", got " + j.type_name();
}

// Follows JSON Pointer escaping, so a slash inside a key is not taken for a separator: "a/b" under
// /voices becomes /voices/a~1b.
std::string ContentReader::Pointer(std::string_view base, std::string_view key) {
    std::string p(base);
    p.reserve(p.size() + key.size() + 1);
    p += '/';
    for (char c : key) {
        if (c == '~')
            p += "~0";
        else if (c == '/')
            p += "~1";
        else
            p += c;
    }
    return p;
}

std::string ContentReader::Pointer(std::string_view base, size_t index) {
    return std::string(base) + "/" + std::to_string(index);
}

std::string ContentReader::LineColumn(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

bool ContentReader::ToFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double v = j.get<double>();
    // Checked before narrowing, since converting a double beyond float's range is undefined. 1e39
    // is refused, while whole numbers are accepted like fractions.
    if (!std::isfinite(v) || std::abs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(v);
    return true;
}

bool ContentReader::ToInt(const Json& j, int& out) {
    // Goes by the stored type, not the value: 3.0 is a floating-point number and is refused.
    if (!j.is_number_integer()) return false;
    // Unsigned values count as integers too and need their own branch: read as int64_t, one above
    // its maximum would turn negative. 3000000000 is refused here and -3000000000 by the signed
    // test below.
    if (j.is_number_unsigned()) {
        auto v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace engine
