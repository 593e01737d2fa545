#pragma once
#include <initializer_list>
#include <string>

#include "engine/core/ContentReader.h"

// Small readers shared by the clip and controller loaders. `where` is the JSON pointer of the
// object being read ("" for the file's root, "/states/2"). Every failure writes one message
// "<pointer>: <problem>" into `error` and returns false, so a loader can stop at once and put
// the file's name in front.
namespace engine::animjson {

using Json = ContentReader::Json;

/// The pointer of member `key` below `where`.
std::string Key(const std::string& where, std::string_view key);
/// "<where>: <problem>" ("<problem>" alone at the root).
std::string Here(const std::string& where, std::string_view problem);

/// `value` must be an object whose keys are all in `allowed`.
bool CheckObject(const Json& value, std::initializer_list<const char*> allowed, const std::string& where,
                 std::string& error);

/// Reads an optional (or, with `required`, mandatory) member into `out`; absent keys keep `out`.
/// Numbers must fit the type read (a float, an int).
bool ReadFloat(const Json& obj, const char* key, float& out, const std::string& where, std::string& error,
               bool required = false);
bool ReadInt(const Json& obj, const char* key, int& out, const std::string& where, std::string& error,
             bool required = false);
bool ReadBool(const Json& obj, const char* key, bool& out, const std::string& where, std::string& error,
              bool required = false);
bool ReadString(const Json& obj, const char* key, std::string& out, const std::string& where,
                std::string& error, bool required = false);

}  // namespace engine::animjson
