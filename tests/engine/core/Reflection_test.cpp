#include "engine/core/Reflection.h"

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTraits.h"

using namespace engine;

namespace {
class Gadget final : public Behaviour {
public:
    int size = 0;
    void Ping() {}
};
}  // namespace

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
