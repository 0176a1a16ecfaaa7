// Every class the apps register goes through its field description and back unchanged, so a field
// added to any class is read, written and defaulted consistently.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "apps/common/game_loading.h"
#include "fw/content/json_reader.h"
#include "fw/content/json_writer.h"
#include "fw/content/schema.h"

namespace {

// The instances are held as void*, so they are compared through the JSON they write: one as
// created, one read from the complete JSON and one read from the class name alone.
TEST(RegisteredClassesTest, EveryClassRoundTripsThroughItsFieldsWithDefaultsUnchanged) {
    fw::ClassRegistry classes;
    apps::RegisterAllClasses(classes);
    // With an empty registry the loop below would pass without testing anything.
    ASSERT_FALSE(classes.Classes().empty());
    for (const fw::ClassInfo* info : classes.Classes()) {
        SCOPED_TRACE(info->categoryName + " " + info->name);
        void* original = info->create();
        nlohmann::json written = fw::WriteAuthored(*info->authored(original), *info, classes);

        fw::ContentErrors errors;
        fw::ReadContext context{classes, errors, "t.json"};
        void* copy = info->create();
        fw::ReadAuthored(written, *info->authored(copy), *info, context);
        EXPECT_TRUE(errors.empty()) << errors.ToString();
        EXPECT_EQ(fw::WriteAuthored(*info->authored(copy), *info, classes), written);

        void* bare = info->create();
        // Fields absent from the JSON must end up with the values of a newly created object.
        fw::ReadAuthored(nlohmann::json{{"class", info->name}}, *info->authored(bare), *info, context);
        EXPECT_EQ(fw::WriteAuthored(*info->authored(bare), *info, classes), written);

        for (void* p : {original, copy, bare}) info->destroy(p);
    }
    std::vector<std::string> problems;
    fw::BuildContentSchema(classes, &problems);
    // The message is evaluated only on failure, when problems has a first entry to show.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
