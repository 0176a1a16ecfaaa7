// Reading, validating and writing authored values through their field descriptions.
#include <gtest/gtest.h>

#include "content_test_util.h"
#include "fw/content/json_writer.h"
#include "test_classes.h"

namespace contenttest {
namespace {

class FieldsTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterTestClasses(classes); }
    fw::ClassRegistry classes;
};

// A JSON text and the full list of lines that reading it must give. The whole list is compared, so
// an extra error fails the case as much as a missing one.
struct BrokenValue {
    const char* text;
    std::vector<std::string> errors;
};

// Nearly all the cases include "name" because it is required: without it a second line appears, as
// the "nmae" case shows. The "[1]" case gives only one line, since fields are not looked for in
// something that is not an object.
TEST_F(FieldsTest, EachBrokenValueGivesItsExactError) {
    // The numeric cases sit just outside what the field can hold: 3000000000 is above the largest
    // int, and 1e39 is above the largest float, about 3.4e38. Places are JSON Pointers, where "~"
    // is written "~0" and "/" is written "~1", so the key "a/b~" is reported as /a~1b~0.
    const BrokenValue cases[] = {
        {R"({"name":"x","count":"three"})", {R"(t.json:/count: expected an integer, found "three")"}},
        {R"({"name":"x","count":2.5})", {"t.json:/count: expected an integer, found 2.5"}},
        {R"({"name":"x","count":3000000000})",
         {"t.json:/count: expected an integer from -2147483648 to 2147483647, found 3000000000"}},
        {R"({"name":"x","count":0})", {"t.json:/count: expected a positive count, found 0"}},
        {R"({"name":"x","ratio":1e39})",
         {"t.json:/ratio: expected a number within the range of a float, found 1e+39"}},
        {R"({"name":"x","flag":1})", {"t.json:/flag: expected true or false, found 1"}},
        {R"({"name":"x","offset":[1,2]})",
         {"t.json:/offset: expected a Vector3 as an array of 3 numbers or an object, found an array of 2 "
          "values"}},
        {R"({"name":"x","offset":{"x":1,"w":2}})",
         {R"(t.json:/offset/w: expected a member of Vector3, found "w")"}},
        {R"({"name":"x","tint":[1,1]})",
         {"t.json:/tint: expected a Color as an array of 3 or 4 numbers or an object, found an array of 2 "
          "values"}},
        {R"({"name":"x","size":[1,"2"]})", {R"(t.json:/size/1: expected a number, found "2")"}},
        {R"({"name":"x","mood":"Furious"})",
         {R"(t.json:/mood: expected one of the Mood names or numbers: Calm (0), Angry (5), Sleepy (7), found "Furious")"}},
        {R"({"name":"x","mood":3})",
         {"t.json:/mood: expected one of the Mood names or numbers: Calm (0), Angry (5), Sleepy (7), found "
          "3"}},
        {R"({"nmae":"x"})",
         {R"(t.json: expected a member "name" (string), found none)",
          R"(t.json:/nmae: expected a field of Everything (did you mean "name"?), found "nmae")"}},
        {R"({"name":"x","step":{"class":"StepJump"}})",
         {R"(t.json:/step/class: expected a Step class, found "StepJump")"}},
        {R"({"name":"x","step":{"class":"Probe"}})",
         {R"(t.json:/step/class: expected a Step class, found "Probe" (a Component class))"}},
        {R"({"name":"x","step":{"class":5}})",
         {"t.json:/step/class: expected the name of a Step class, found 5"}},
        {R"({"name":"x","step":{"wait":1}})",
         {R"(t.json:/step: expected an object with a "class" member naming a Step class, found an object without one)"}},
        {R"({"name":"x","steps":[{"class":"StepBranch","onTrue":[{"class":"StepSay","lien":"x"}]}]})",
         {R"(t.json:/steps/0/onTrue/0/lien: expected a field of StepSay (did you mean "line"?), found "lien")"}},
        {R"({"name":"x","chapter":5})",
         {"t.json:/chapter: expected the path of a Chapter asset, or null, found 5"}},
        {R"({"name":"x","target":"Door"})",
         {R"(t.json:/target: expected the constant ID of a scene object (an integer, 0 for none), found "Door")"}},
        {R"({"name":"x","notes":{"text":"a"}})",
         {"t.json:/notes: expected an array (list of Note), found an object"}},
        {R"({"name":"x","note":{"class":"Note"}})",
         {R"(t.json:/note/class: expected a field of Note, found "class")"}},
        {R"({"name":"x","a/b~":1})", {R"(t.json:/a~1b~0: expected a field of Everything, found "a/b~")"}},
        {"[1]", {"t.json: expected an object (Everything), found an array"}},
    };
    for (const auto& c : cases) {
        // A new value for each case keeps anything read by an earlier one out of the result.
        Everything value;
        EXPECT_EQ(ReadText(c.text, value, classes), c.errors) << c.text;
    }
}

// Three members are wrong in different ways: count has the wrong type, mood has an unknown name,
// and colour is not a field at all. The good value ratio stands between them to show that reading
// carries on.
TEST_F(FieldsTest, ReadingGoesOnPastErrorsAndReportsThemAll) {
    Everything value;
    auto errors = ReadText(R"({"name":"crate","count":"x","ratio":0.5,"mood":"Loud","colour":[1,0,0]})",
                           value, classes);
    // This has to stop the test on failure, because the next lines index three entries.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("/count"), std::string::npos);
    EXPECT_NE(errors[1].find("/mood"), std::string::npos);
    EXPECT_NE(errors[2].find("/colour"), std::string::npos);
    // The good values around the bad ones were still read, and the bad ones kept their defaults.
    EXPECT_EQ(value.name, "crate");
    EXPECT_EQ(value.ratio, 0.5f);
    // 3 and Angry are the defaults of Everything, so a rejected value leaves its field untouched
    // rather than zeroed.
    EXPECT_EQ(value.count, 3);
    EXPECT_EQ(value.mood, Mood::Angry);
}

TEST_F(FieldsTest, AlternativeFormsAndPartialValues) {
    Everything value;
    auto errors = ReadText(R"({"name":"x","mood":7,"offset":{"y":5},"tint":[0,1,0],"size":{"x":9,"y":8},
                             "numbers":[5],"note":{"weight":4}})",
                           value, classes);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(value.mood, Mood::Sleepy);                  // enum by number
    EXPECT_EQ(value.offset, (engine::Vector3{1, 5, 3}));  // members left out keep defaults
    EXPECT_EQ(value.tint, (engine::Color{0, 1, 0, 1}));   // alpha may be left out
    EXPECT_EQ(value.size, (engine::Vector2{9, 8}));       // object form
    EXPECT_EQ(value.numbers, std::vector<int>{5});        // a list replaces the default list
    // The note gave only a weight, so its text keeps the default; nested objects are merged over
    // their defaults just like the top-level one.
    EXPECT_EQ(value.note.text, "hello");
    EXPECT_EQ(value.note.weight, 4);
}

// Every value goes out as JSON and comes back through the text parser. Comparing the two JSON
// documents covers all the written fields at once, but a field lost in writing could go unnoticed
// there, so the values most easily damaged are also checked directly against what was set.
TEST_F(FieldsTest, WrittenValuesReadBackUnchanged) {
    Everything e;
    e.flag = false;
    e.count = 9;
    // 0.1 has no exact binary form, so this value comes back equal only if enough digits are
    // written.
    e.ratio = 0.1f;
    e.precise = 2.5e-7;
    e.name = "crate \"quoted\"";
    e.size = {3, 4};
    e.offset = {-1, 0.5f, 7};
    e.tint = {0, 0, 0, 0.5f};
    e.area = {5, 6, 7, 8};
    e.mood = Mood::Sleepy;
    // The default list is not empty, so an empty one must be written out. If it were skipped,
    // reading would bring the default back and the two documents would differ.
    e.numbers = {};
    e.notes = {Note{"a", 2}, Note{"b", 3}};
    auto say = std::make_unique<StepSay>();
    say->line = "hi";
    say->mood = Mood::Angry;
    say->wait = 2;
    e.step = std::move(say);
    auto branch = std::make_unique<StepBranch>();
    branch->onTrue.push_back(std::make_unique<StepSay>());
    // An empty slot among the steps must keep its place: the list has to come back with two
    // entries, the second one null.
    branch->onTrue.push_back(nullptr);
    e.steps.push_back(std::move(branch));
    // Only the path is set, with no loaded asset behind it, as the path is what the round trip has
    // to preserve.
    e.chapter.Set("chapters/one.json", nullptr);
    e.target.SetConstantID(42);

    nlohmann::json written = fw::WriteJson(e, classes);
    EXPECT_EQ(written["mood"], "Sleepy");  // enums are written by name
    EXPECT_EQ(written["step"]["class"], "StepSay");

    Everything back;
    auto errors = ReadText(written.dump(), back, classes);
    ASSERT_TRUE(errors.empty()) << errors.front();
    // Writing the result again must give the same document, so nothing was changed or added by
    // reading.
    EXPECT_EQ(fw::WriteJson(back, classes), written);
    EXPECT_EQ(back.ratio, 0.1f);
    EXPECT_EQ(back.precise, 2.5e-7);
    ASSERT_EQ(back.steps.size(), 1u);
    auto* b = dynamic_cast<StepBranch*>(back.steps[0].get());
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->onTrue.size(), 2u);
    EXPECT_NE(dynamic_cast<StepSay*>(b->onTrue[0].get()), nullptr);
    EXPECT_EQ(b->onTrue[1], nullptr);
    EXPECT_EQ(back.chapter.path(), "chapters/one.json");
    EXPECT_EQ(back.target.constantID(), 42);
}

// The name is required, so it is given, with the same value that a default Everything has. Every
// other field must then match a default object when both are written out.
TEST_F(FieldsTest, AFileThatSaysNothingLeavesTheDefaults) {
    Everything back;
    auto errors = ReadText(R"({"name":"box"})", back, classes);
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(fw::WriteJson(back, classes), fw::WriteJson(Everything{}, classes));
}

TEST(EnumTableTest, NamesAndNumbersComeFromTheEnum) {
    EXPECT_EQ(fw::EnumToName(Mood::Angry), "Angry");
    EXPECT_EQ(fw::EnumFromName<Mood>("Sleepy"), Mood::Sleepy);
    EXPECT_EQ(fw::EnumFromName<Mood>("sleepy"), std::nullopt);  // names are exact
    // The Mood values are 0, 5 and 7, with gaps, so a lookup must go by value and not by position:
    // 7 is Sleepy, while 1 finds nothing although the table has a second entry.
    EXPECT_EQ(fw::EnumTableOf<Mood>().FindValue(7)->name, "Sleepy");
    EXPECT_EQ(fw::EnumTableOf<Mood>().FindValue(1), nullptr);
}

}  // namespace
}  // namespace contenttest
