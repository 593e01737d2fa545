#include "engine/anim/AnimJson.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace engine::animjson {
namespace {
std::string At(const std::string& where, const char* key) {
    return where.empty() ? std::string(key) : where + "." + key;
}
}  // namespace

bool CheckObject(const Json& value, std::initializer_list<const char*> allowed, const std::string& where,
                 std::string& error) {
    if (!value.is_object()) {
        error = where + ": expected an object";
        return false;
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool known = false;
        for (const char* k : allowed) known = known || it.key() == k;
        if (!known) {
            error = At(where, it.key().c_str()) + ": unknown key";
            return false;
        }
    }
    return true;
}

bool ReadFloat(const Json& obj, const char* key, float& out, const std::string& where, std::string& error,
               bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) error = At(where, key) + ": missing";
        return !required;
    }
    if (!it->is_number()) {
        error = At(where, key) + ": expected a number";
        return false;
    }
    out = it->get<float>();
    if (!std::isfinite(out)) {
        error = At(where, key) + ": not a finite number";
        return false;
    }
    return true;
}

bool ReadInt(const Json& obj, const char* key, int& out, const std::string& where, std::string& error,
             bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) error = At(where, key) + ": missing";
        return !required;
    }
    if (!it->is_number_integer()) {
        error = At(where, key) + ": expected an integer";
        return false;
    }
    out = it->get<int>();
    return true;
}

bool ReadBool(const Json& obj, const char* key, bool& out, const std::string& where, std::string& error,
              bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) error = At(where, key) + ": missing";
        return !required;
    }
    if (!it->is_boolean()) {
        error = At(where, key) + ": expected true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadString(const Json& obj, const char* key, std::string& out, const std::string& where,
                std::string& error, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) error = At(where, key) + ": missing";
        return !required;
    }
    if (!it->is_string()) {
        error = At(where, key) + ": expected a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ParseText(const std::string& text, const std::string& file, Json& out, std::string& error) {
    try {
        out = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = file + ": " + e.what();
        return false;
    }
    return true;
}

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

}  // namespace engine::animjson
