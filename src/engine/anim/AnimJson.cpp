/*
 * Checks and reads single members of a parsed JSON object for the animation loaders. A loader
 * first has the object's keys checked against a list, then reads members one by one, passing the
 * same location string and error string along. There is no shared state: each failure is reported
 * through the return value and the error text, and a wrong type is found before any conversion is
 * tried.
 */
#include "engine/anim/AnimJson.h"

namespace engine::animjson {

namespace {
// The empty first argument leaves the file's name out of the message, since the loader adds it in
// front.
std::string At(const std::string& where, std::string_view key, std::string_view problem) {
    return ContentReader::Message("", Key(where, key), problem);
}
}  // namespace

std::string Key(const std::string& where, std::string_view key) {
    return ContentReader::Pointer(where, key);
}

std::string Here(const std::string& where, std::string_view problem) {
    return ContentReader::Message("", where, problem);
}

// Stops at the first key not in the list, so one misspelling gives one message: "sped" inside
// "/states/2" yields "/states/2/sped: unknown key". Absent keys are not noticed here; that is left
// to the readers' required flag.
bool CheckObject(const Json& value, std::initializer_list<const char*> allowed, const std::string& where,
                 std::string& error) {
    if (!value.is_object()) {
        error = Here(where, ContentReader::WrongType(value, "an object"));
        return false;
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool known = false;
        for (const char* k : allowed) known = known || it.key() == k;
        if (!known) {
            error = At(where, it.key(), "unknown key");
            return false;
        }
    }
    return true;
}

bool ReadFloat(const Json& obj, const char* key, float& out, const std::string& where, std::string& error,
               bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) error = At(where, key, "missing");
        // An absent optional member counts as success and leaves both out and error untouched, so
        // the caller must set its default beforehand. A member present as null is not absent and
        // fails the type check below.
        return !required;
    }
    if (!it->is_number()) {
        error = At(where, key, "expected a number");
        return false;
    }
    if (!ContentReader::ToFloat(*it, out)) {
        error = At(where, key, "number out of range for a float");
        return false;
    }
    return true;
}

bool ReadInt(const Json& obj, const char* key, int& out, const std::string& where, std::string& error,
             bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) error = At(where, key, "missing");
        return !required;
    }
    // The test is on how the number is written, not its value: 3 passes, but 3.0 is parsed as
    // floating point and refused.
    if (!it->is_number_integer()) {
        error = At(where, key, "expected an integer");
        return false;
    }
    if (!ContentReader::ToInt(*it, out)) {
        error = At(where, key, "number out of range for an int");
        return false;
    }
    return true;
}

bool ReadBool(const Json& obj, const char* key, bool& out, const std::string& where, std::string& error,
              bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) error = At(where, key, "missing");
        return !required;
    }
    if (!it->is_boolean()) {
        error = At(where, key, "expected true or false");
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadString(const Json& obj, const char* key, std::string& out, const std::string& where,
                std::string& error, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) error = At(where, key, "missing");
        return !required;
    }
    if (!it->is_string()) {
        error = At(where, key, "expected a string");
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace engine::animjson
