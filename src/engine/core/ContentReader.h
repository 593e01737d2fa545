#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// The one reader of the game's JSON content: scenes, levels, prefabs, animator controllers and
/// clips, sound recipes, achievements, the build list and the window settings all come through it,
/// so they accept the same text, refuse the same faults and report them the same way.
///
/// Accepted: JSON with `// line` and `/* block */` comments (and a leading UTF-8 byte-order mark).
/// Refused: a syntax error, the same key twice in one object, a number beyond the range of a
/// double (`1e400`), and lists and objects nested more than `kMaxDepth` levels deep (so no later
/// walk over the document can run out of stack). Every failure is one line,
/// "<file>: <where>: <problem>", where <where> is "line L, column C" or a JSON pointer
/// ("/objects/3/name"). Nothing here throws; every function may run on any thread.
class ContentReader {
public:
    using Json = nlohmann::ordered_json;

    /// Lists and objects may nest this deep (the root counts as 1). A real scene is a few levels deep.
    static constexpr int kMaxDepth = 64;

    /// Reads the whole of `file` into `text`. False, with `error` set, when it is missing, a folder
    /// or another kind of non-file, or cannot be read.
    static bool ReadText(const std::string& file, std::string& text, std::string& error);
    /// Parses `text`; `file` names it in messages. False, with `error` set, on any refused input;
    /// `out` is then left unchanged.
    static bool Parse(std::string_view text, const std::string& file, Json& out, std::string& error);
    /// `ReadText` then `Parse`.
    static bool Read(const std::string& file, Json& out, std::string& error);
    /// `Parse`, then the root must be a JSON object; `what` names it for the message
    /// ("a sound recipe {...}" gives "<file>: wrong type: expected a sound recipe {...}, got array").
    static bool ParseObject(std::string_view text, const std::string& file, std::string_view what, Json& out,
                            std::string& error);
    /// `ReadText` then `ParseObject`.
    static bool ReadObject(const std::string& file, std::string_view what, Json& out, std::string& error);

    /// "<file>: <where>: <problem>"; an empty `where` or `file` is left out with its colon.
    static std::string Message(std::string_view file, std::string_view where, std::string_view problem);
    /// "wrong type: expected <expected>, got <JSON type of j>".
    static std::string WrongType(const Json& j, std::string_view expected);
    /// The pointer of member `key` below `base` ("/legend" + "#" → "/legend/#"); '~' and '/' in
    /// the key are escaped as "~0" and "~1".
    static std::string Pointer(std::string_view base, std::string_view key);
    /// The pointer of element `index` below `base` ("/objects" + 3 → "/objects/3").
    static std::string Pointer(std::string_view base, size_t index);
    /// "line L, column C" (both from 1, columns in bytes) of byte `offset` of `text`.
    static std::string LineColumn(std::string_view text, size_t offset);

    /// A number that fits a float. False (and `out` kept) for anything else.
    static bool ToFloat(const Json& j, float& out);
    /// A whole number that fits an int. False (and `out` kept) for anything else.
    static bool ToInt(const Json& j, int& out);
};

}  // namespace engine
