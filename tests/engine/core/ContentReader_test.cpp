/*
 * Tests ContentReader from raw text and files to typed numbers. Good input must come through with
 * comments dropped and key order kept; bad input must be refused with a one-line error that names
 * the file, the place and the problem. Parse errors are compared in full, so a change of wording
 * in the reader or in the parser beneath it shows up here. A second theme is that a refused value
 * leaves the caller's variable as it was, which the tests check by filling it beforehand.
 */
#include "engine/core/ContentReader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

using engine::ContentReader;
using Json = ContentReader::Json;

namespace {

// `depth` lists inside each other around `inner`: "[[[1]]]".
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + inner +
           std::string(static_cast<size_t>(depth), ']');
}

// Returns the error of a text that must be refused, after checking what holds for every refusal:
// the result keeps its earlier value and the message fits on one line.
std::string ParseError(const std::string& text) {
    Json out = "untouched";
    std::string error;
    // Only the start of the text is printed, as one case is 400001 characters long.
    EXPECT_FALSE(ContentReader::Parse(text, "f.json", out, error)) << text.substr(0, 200);
    EXPECT_EQ(out, "untouched") << "a refused text must leave the result alone";
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    return error;
}

TEST(ContentReader, AcceptsCommentsAndKeepsTheFilesKeyOrder) {
    // The text opens with a UTF-8 byte order mark, which must be skipped like the comments. The
    // strings in "a" look like comments and must survive untouched.
    const std::string text =
        "\xEF\xBB\xBF// a note for the designer\n"
        "{ /* block */ \"z\": 1, // after a value\n"
        "  \"a\": [\"// not a comment\", \"/* nor this */\"],\n"
        "  \"m\": {\"deep\": " +
        Nested(ContentReader::kMaxDepth - 2) +
        "}\n"
        "} // the end\n/* and a block at the very end */";
    Json j;
    std::string error;
    ASSERT_TRUE(ContentReader::Parse(text, "f.json", j, error)) << error;
    std::vector<std::string> keys;
    for (auto& [key, value] : j.items()) keys.push_back(key);
    // The keys are deliberately out of alphabetical order; a sorting container would give a, m, z.
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(j["a"][0], "// not a comment");
    EXPECT_EQ(j["a"][1], "/* nor this */");
    // The deepest list sits exactly at the limit: object, object, then the lists.
    const Json* v = &j["m"]["deep"];
    // Steps into the first element once per list, 62 times for a limit of 64, and must then stand
    // on the innermost 1.
    for (int i = 0; i < ContentReader::kMaxDepth - 2; ++i) v = &(*v)[0];
    EXPECT_EQ(*v, 1);
}

TEST(ContentReader, RefusedTextNamesTheFileThePlaceAndTheProblem) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    const std::string kDeep = " levels of nested lists and objects (content is never this deep)";
    const Case cases[] = {
        {"syntax", "{\n  \"a\": 1,\n}",
         "f.json: line 3, column 1: bad JSON: syntax error while parsing object key - unexpected '}'; "
         "expected string literal"},
        {"empty", "",
         "f.json: line 1, column 1: bad JSON: syntax error while parsing value - unexpected end of "
         "input; expected '[', '{', or a literal"},
        {"text after the value", "{} {}",
         "f.json: line 1, column 4: bad JSON: syntax error while parsing value - unexpected '{'; expected "
         "end "
         "of input"},
        {"unclosed comment", "{\"a\": 1} /* note",
         "f.json: line 1, column 17: bad JSON: syntax error while parsing value - invalid comment; missing "
         "closing '*/'; last read: '1} /* note'; expected end of input"},
        {"key twice", "{\"a\": 1, \"a\": 2}", "f.json: /a: key given twice"},
        {"key twice, deep inside, keys escaped",
         "{\"list\": [0, {\"x/y\": [{}, {\"~k\": 1, \"b\": 2, \"~k\": 3}]}]}",
         "f.json: /list/1/x~1y/1/~0k: key given twice"},
        {"number beyond a double", "{\n  \"speed\": 1e400\n}",
         "f.json: line 2, column 12: bad JSON: number '1e400' is out of range (beyond ±1.8e308)"},
        {"negative number beyond a double", "[0, -1e999]",
         "f.json: line 1, column 5: bad JSON: number '-1e999' is out of range (beyond ±1.8e308)"},
        {"one level too deep", Nested(ContentReader::kMaxDepth + 1),
         "f.json: line 1, column 65: more than 64" + kDeep},
        // Brackets in strings and comments before the deep place do not count.
        {"too deep, after brackets in strings and comments",
         "{\"a\": \"[[[{{{\", // [[[\n /* {{{ */ \"b\": " + Nested(100) + "}",
         "f.json: line 2, column 80: more than 64" + kDeep},
        // The parser stops at the limit: a depth that would overflow any recursion is no danger.
        {"far too deep", Nested(200000), "f.json: line 1, column 65: more than 64" + kDeep},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseError(c.text), c.error) << c.what;
}

TEST(ContentReader, AnObjectIsWantedAtTheRoot) {
    // These texts are valid JSON, so the error has no line or column; it joins the caller's own
    // phrase for what was wanted with the type that was found.
    for (auto [text, type] : {std::pair{"[]", "array"}, std::pair{"3", "number"},
                              std::pair{"\"x\"", "string"}, std::pair{"null", "null"}}) {
        Json j;
        std::string error;
        EXPECT_FALSE(ContentReader::ParseObject(text, "f.json", "a recipe {...}", j, error));
        EXPECT_EQ(error, std::string("f.json: wrong type: expected a recipe {...}, got ") + type);
    }
    Json j;
    std::string error;
    ASSERT_TRUE(ContentReader::ParseObject("// ok\n{\"a\": 1}", "f.json", "a recipe {...}", j, error))
        << error;
    EXPECT_EQ(j["a"], 1);
}

class ContentReaderFiles : public ::testing::Test {
protected:
    // Each test gets its own folder, so the odd files made below cannot meet those of another run.
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quickhop-reader-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

TEST_F(ContentReaderFiles, ReadsAFileAndRefusesWhatIsNoFile) {
    std::ofstream(Path("scene.json"), std::ios::binary) << "// top\n{\"objects\": []}";
    std::ofstream(Path("empty.json"), std::ios::binary);
    std::filesystem::create_directory(Path("folder.json"));
    // Simply opening a pipe for reading waits until someone writes to it, so a reader that did not
    // check the file type would hang here instead of failing.
    ASSERT_EQ(::mkfifo(Path("pipe.json").c_str(), 0600), 0);
    // At 305 characters the name is beyond the 255 that common file systems allow, so opening
    // fails for another reason than a missing file, yet with the same message.
    const std::string tooLong = Path(std::string(300, 'a') + ".json");

    Json j;
    std::string error;
    ASSERT_TRUE(ContentReader::ReadObject(Path("scene.json"), "a scene", j, error)) << error;
    EXPECT_TRUE(j["objects"].is_array());
    // An empty file is a success for ReadText and must replace the old text. The same file is
    // refused further down by Read, because an empty text is not JSON.
    std::string text = "unchanged";
    ASSERT_TRUE(ContentReader::ReadText(Path("empty.json"), text, error)) << error;
    EXPECT_EQ(text, "");

    struct Case {
        std::string file, error;
    } cases[] = {
        {Path("absent.json"), Path("absent.json") + ": cannot open file"},
        {Path("folder.json"), Path("folder.json") + ": cannot open file: it is a folder"},
        {Path("pipe.json"), Path("pipe.json") + ": cannot open file: not a regular file"},
        {tooLong, tooLong + ": cannot open file"},
        {Path("empty.json"), Path("empty.json") + ": line 1, column 1: bad JSON: syntax error while parsing "
                                                  "value - unexpected end of input; expected '[', '{', or a "
                                                  "literal"},
    };
    for (const Case& c : cases) {
        // Cleared so that a message left over from the case before cannot be taken for this one.
        error.clear();
        EXPECT_FALSE(ContentReader::Read(c.file, j, error)) << c.file;
        EXPECT_EQ(error, c.error);
    }
}

TEST(ContentReader, NumbersMustFitTheTypeTheyAreReadInto) {
    // The pairs sit on both sides of a limit. The largest float is about 3.4028e38, so 3.4e38 fits
    // and 3.5e38 does not; 2147483647 is the largest 32-bit int, and one more still fits a float.
    // 18446744073709551615 is the largest unsigned 64-bit number and must not wrap round to -1. A
    // fraction such as 2.5 is refused as an int, not cut to 2.
    struct Case {
        const char* json;
        bool isFloat, isInt;
    } cases[] = {
        {"2.5", true, false},
        {"-7", true, true},
        {"3.4e38", true, false},
        {"-3.4e38", true, false},
        {"3.5e38", false, false},
        {"1e300", false, false},
        {"2147483647", true, true},
        {"2147483648", true, false},
        {"-2147483648", true, true},
        {"-2147483649", true, false},
        {"18446744073709551615", true, false},
        {"\"3\"", false, false},
        {"true", false, false},
        {"null", false, false},
    };
    for (const Case& c : cases) {
        Json j = Json::parse(c.json);
        // 99 appears in no case, so finding it afterwards shows that nothing was written.
        float f = 99;
        int i = 99;
        EXPECT_EQ(ContentReader::ToFloat(j, f), c.isFloat) << c.json;
        EXPECT_EQ(ContentReader::ToInt(j, i), c.isInt) << c.json;
        // Both sides round alike: 2147483647 has no exact float and becomes 2147483648 in each.
        EXPECT_EQ(f, c.isFloat ? j.get<float>() : 99.0f) << c.json;  // a refused number leaves `out` alone
        EXPECT_EQ(i, c.isInt ? j.get<int64_t>() : 99) << c.json;
    }
}

}  // namespace
