/*
 * Checks how places in a level's text become the line and column shown in messages. A locator is
 * built once from the raw text, comments included, and then answers two kinds of question: where
 * the value behind a JSON pointer starts, and which line and column a byte offset falls on. Lines
 * and columns both count from 1.
 */
#include "engine/level/LevelTextLocator.h"

#include <string>

#include <gtest/gtest.h>

using namespace engine;

TEST(LevelTextLocator, NamesTheLineAndColumnWhereEachValueStarts) {
    const std::string text =
        "// a level\n"
        "{\n"
        "  \"number\": 3,\n"
        "  /* the map */ \"map\": [\"#..\",\n"
        "          \"###\"],\n"
        "  \"objects\": [{\"prefab\": \"Key\", \"at\": [4, 5]}]\n"
        "}\n";
    LevelTextLocator locator(text);
    struct Case {
        const char* pointer;
        const char* where;
    };
    const Case cases[] = {
        {"", "line 2, column 1"},
        {"/number", "line 3, column 13"},
        {"/map", "line 4, column 24"},
        {"/map/1", "line 5, column 11"},
        {"/objects/0/prefab", "line 6, column 26"},
        {"/objects/0/at/1", "line 6, column 43"},
        {"/objects/0/nothing", "line 6, column 15"},  // a pointer to nothing: its longest prefix
        {"/absent", "line 2, column 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        EXPECT_EQ(locator.Where(c.pointer), c.where);
    }
}

TEST(LevelTextLocator, ByteOffsetsMapToLinesAndColumns) {
    // The last line starts at offset 7 and the text is 9 bytes long, so offset 12 gives column 12
    // - 7 + 1 = 6.
    const std::string text = "ab\ncd\n\nef";
    LevelTextLocator locator(text);
    struct Case {
        size_t offset, line, column;
    };
    // The newline itself belongs to its line; past the end counts on the last line.
    const Case cases[] = {{0, 1, 1}, {2, 1, 3}, {3, 2, 1}, {5, 2, 3},
                          {6, 3, 1}, {7, 4, 1}, {9, 4, 3}, {12, 4, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        size_t line = 0, column = 0;
        locator.Position(c.offset, line, column);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(column, c.column);
    }
}
