#pragma once
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

// Small readers shared by the clip and controller loaders. Every failure writes one message
// "<where>.<key>: <problem>" into `error` and returns false, so a loader can stop at once.
namespace engine::animjson {

using Json = nlohmann::json;

/// `value` must be an object whose keys are all in `allowed`.
bool CheckObject(const Json& value, std::initializer_list<const char*> allowed, const std::string& where,
                 std::string& error);

/// Reads an optional (or, with `required`, mandatory) member into `out`; absent keys keep `out`.
bool ReadFloat(const Json& obj, const char* key, float& out, const std::string& where, std::string& error,
               bool required = false);
bool ReadInt(const Json& obj, const char* key, int& out, const std::string& where, std::string& error,
             bool required = false);
bool ReadBool(const Json& obj, const char* key, bool& out, const std::string& where, std::string& error,
              bool required = false);
bool ReadString(const Json& obj, const char* key, std::string& out, const std::string& where,
                std::string& error, bool required = false);

/// Parses `text`; on failure `error` names `file` and the parser's line and column.
bool ParseText(const std::string& text, const std::string& file, Json& out, std::string& error);
/// Reads a whole file; false with `error` set when it cannot be opened.
bool ReadFile(const std::string& path, std::string& text, std::string& error);

}  // namespace engine::animjson
