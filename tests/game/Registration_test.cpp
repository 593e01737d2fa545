#include "game/Registration.h"

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <typeindex>

#include <cxxabi.h>
#include <gtest/gtest.h>

#include "engine/core/Reflection.h"

namespace {

std::string Demangle(const char* name) {
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && out ? out : name;
    std::free(out);
    return result;
}

}  // namespace

// Content names a component by its class name: a list line that pairs a class with another name
// (a copied line left half edited) would load the wrong component from every scene that uses it.
TEST(GameRegistration, EveryComponentIsListedOnceUnderItsClassName) {
    engine::TypeRegistry registry;
    game::RegisterComponents(registry);
    ASSERT_FALSE(registry.types().empty());
    std::set<std::string> names;
    for (const auto& t : registry.types()) {
        EXPECT_TRUE(names.insert(t->name).second) << t->name << " is listed twice";
        EXPECT_EQ(Demangle(t->type.name()), "game::" + t->name);
        std::unique_ptr<engine::Component> c = t->create();
        ASSERT_TRUE(c) << t->name;
        EXPECT_EQ(std::type_index(typeid(*c)), t->type) << t->name;
        EXPECT_TRUE(t->isInstance(*c)) << t->name;
    }
}
