#include "engine/core/Reflection.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/LoadContext.h"

using namespace engine;

namespace {
class Gadget final : public Behaviour {
public:
    int size = 0;
    void Ping() {}
};

class Dial final : public Behaviour {
public:
    float level = 0;
    int notch = 0;
    std::vector<float> marks;
    Vec2 pointer{};
    float free = 0;
};
}  // namespace

// A field may declare the range its numbers take; the check reaches every element and component,
// in the background read (validate) as in the build (load), and names the element that is out.
TEST(FieldRanges, ADeclaredRangeIsCheckedForEveryNumberOfTheField) {
    TypeRegistry r;
    r.Register<Dial>("Dial")
        .field("level", &Dial::level, Range::Between(0, 1))
        .field("notch", &Dial::notch, Range::Between(1, 12))
        .field("marks", &Dial::marks, Range::NonNegative())
        .field("pointer", &Dial::pointer, Range::Between(-5, 5))
        .field("free", &Dial::free);
    const TypeInfo& dial = *r.Find("Dial");
    struct Case {
        const char* field;
        const char* json;
        const char* error;  // empty: accepted
        const char* path;   // where the failing number is
    } cases[] = {
        {"level", "0", "", ""},
        {"level", "1", "", ""},
        {"level", "1.01", "number 1.01 out of range: expected 0 to 1", "/level"},
        {"level", "-0.5", "number -0.5 out of range: expected 0 to 1", "/level"},
        {"notch", "12", "", ""},
        {"notch", "0", "number 0 out of range: expected 1 to 12", "/notch"},
        {"notch", "4294967296", "number 4294967296 out of range: expected 1 to 12", "/notch"},
        {"marks", "[0, 2.5, 1000000]", "", ""},
        {"marks", "[0, 2.5, -1]", "number -1 out of range: expected 0 to 1000000", "/marks/2"},
        {"pointer", "[5, -5]", "", ""},
        {"pointer", "[0, 6]", "number 6 out of range: expected -5 to 5", "/pointer/1"},
        // Without a declared range a float is anything the physics can hold.
        {"free", "-1000000", "", ""},
        {"free", "1e300", "number 1e+300 out of range: expected -1000000 to 1000000", "/free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        const FieldInfo* f = dial.FindField(c.field);
        ASSERT_NE(f, nullptr);
        auto json = nlohmann::ordered_json::parse(c.json);
        LoadContext validate(LoadContext::Mode::Validate);
        validate.SetLocation("dial.json", "", {}, nullptr);
        (void)validate.Member(c.field, [&] { return f->validate(&json, validate); });
        Dial d;
        LoadContext build(LoadContext::Mode::Build);
        build.SetLocation("dial.json", "", {}, nullptr);
        std::string loaded = build.Member(c.field, [&] { return f->load(d, &json, build); });
        EXPECT_EQ(loaded, c.error);
        EXPECT_EQ(validate.errorPath(), c.path);
        EXPECT_EQ(build.errorPath(), c.path);
    }
}

TEST(TypeRegistry, AModuleRegistersOnceHoweverOftenItIsAskedFor) {
    TypeRegistry r;
    int runs = 0;
    auto module = [&](TypeRegistry& t) {
        ++runs;
        t.Register<Gadget>("Gadget").field("size", &Gadget::size);
    };
    EXPECT_TRUE(r.RegisterModule("gadgets", module));
    EXPECT_FALSE(r.RegisterModule("gadgets", module));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(r.HasModule("gadgets"));
    EXPECT_FALSE(r.HasModule("widgets"));
    ASSERT_NE(r.Find("Gadget"), nullptr);
    EXPECT_EQ(r.Find("Gadget")->fields.size(), 1u);
}

// A second registration of a name is a mistake in a registration list: it stops the program at
// start-up with a line naming what was registered twice, instead of one entry silently winning.
TEST(TypeRegistryDeathTest, ANameRegisteredTwiceStopsTheProgramAndSaysWhich) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TypeRegistry r;
            r.Register<Gadget>("Gadget");
            r.Register<Gadget>("Gadget");
        },
        "component type 'Gadget' is registered twice");
    EXPECT_DEATH(
        {
            TypeRegistry r;
            r.Register<Gadget>("Gadget").field("size", &Gadget::size).field("size", &Gadget::size);
        },
        "field 'size' of component type 'Gadget' is registered twice");
    EXPECT_DEATH(
        {
            TypeRegistry r;
            r.Register<Gadget>("Gadget").method("Ping", &Gadget::Ping).method("Ping", &Gadget::Ping);
        },
        "operation 'Ping' of component type 'Gadget' is registered twice");
}
