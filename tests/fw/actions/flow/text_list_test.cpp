// The game's list-in-a-variable steps: ActionAccessList (every change type) and ActionListCheck.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow_fixture.h"
#include "fw/actions/steps/flow/action_access_list.h"
#include "fw/actions/steps/flow/action_list_check.h"

namespace fwtest {
namespace {

using Change = fw::AccessListChangeType;

// One row of the table below: the step's settings, followed by the expected state of all the
// variables it might write to.
struct AccessCase {
    const char* name;
    const char* list;
    Change change;
    const char* myPos;
    const char* newValue;
    const char* listAfter;   // the list variable afterwards
    const char* textResult;  // the text result variable afterwards (starts as "old")
    int numberResult;        // the integer result variable afterwards (starts as 42)
    // Whether at least one warning is expected; how many there are is not checked.
    bool warns;
};

// The table spells the position variable out as "[var:4]", so changing kPosition means changing
// that row too.
constexpr int kList = 1, kText = 2, kNumber = 3, kPosition = 4;

class AccessListTest : public FlowTest, public testing::WithParamInterface<AccessCase> {};

TEST_P(AccessListTest, ChangesTheListOrReadsFromIt) {
    const AccessCase& c = GetParam();
    AddGlobal(fw::VariableType::String, kList, c.list);
    AddGlobal(fw::VariableType::String, kText, "old");
    AddGlobal(fw::VariableType::Integer, kNumber).val = 42;
    // The token "[var:4]" is replaced by this value, so the row that uses it works on position 1
    // and turns "a,b,c" into "a,z,c".
    AddGlobal(fw::VariableType::Integer, kPosition).val = 1;
    // A fixed seed gives the shuffle rows the same random sequence in each run.
    fw::ActionListAssetManager::SetRandomSeed(7);

    LogCapture capture;
    Steps s;
    auto* step = Add<fw::ActionAccessList>(s);
    step->listVarID = kList;
    step->changeType = c.change;
    step->myPos = c.myPos;
    step->newValue = c.newValue;
    step->typeVarToSet = fw::TypeVarToSet::global;
    // An item is text and needs the String variable, while a position or a count needs the Integer
    // one. Change types that produce no result also point at kNumber, where their rows expect 42
    // to survive.
    step->idVarToSet = c.change == Change::getItem ? kText : kNumber;
    Probe(s, "after")->SetOutput(Stop());
    MakeList("Lists", std::move(s))->Interact();

    // This holds for the rows that warn too: a bad position must not end the list.
    EXPECT_EQ(Log(), "after");
    // Both result variables are checked whatever the change type, so a result written to the wrong
    // one is noticed as a lost "old" or 42.
    EXPECT_EQ(fw::GlobalVariables::GetVariable(kText)->TextValue(), c.textResult);
    EXPECT_EQ(fw::GlobalVariables::GetVariable(kNumber)->IntegerValue(), c.numberResult);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning) > 0, c.warns);
    const std::string after = fw::GlobalVariables::GetVariable(kList)->TextValue();
    if (c.change == Change::shuffle) {
        // Some order of the same items.
        auto sorted = [](std::string text) {
            // Sorting the characters, commas included, makes any two orders of the same one-letter
            // items equal: "c,a,b" and "a,b,c" both become ",,abc".
            std::sort(text.begin(), text.end());
            return text;
        };
        EXPECT_EQ(sorted(after), sorted(c.list));
    } else {
        EXPECT_EQ(after, c.listAfter);
    }
}

// Positions count from zero, and spaces around the number are accepted, as in " 0 ". A position
// that is negative, past the end or not a whole number leaves the list and the results as they
// were and warns. Searching for an item that is not there is no error: it gives -1 without a
// warning. Separators decide the count, so "a,," has three items.
INSTANTIATE_TEST_SUITE_P(
    ChangeTypes, AccessListTest,
    testing::Values(
        AccessCase{"AddToList", "a,b", Change::add, "", "x", "a,b,x", "old", 42, false},
        AccessCase{"AddToEmptyList", "", Change::add, "", "x", "x", "old", 42, false},
        AccessCase{"AddEmptyItem", "a", Change::add, "", "", "a,", "old", 42, false},
        AccessCase{"Replace", "a,b,c", Change::replace, "1", "z", "a,z,c", "old", 42, false},
        AccessCase{"ReplaceAtTokenPosition", "a,b,c", Change::replace, "[var:4]", "z", "a,z,c", "old", 42,
                   false},
        AccessCase{"ReplacePastTheEnd", "a,b,c", Change::replace, "3", "z", "a,b,c", "old", 42, true},
        AccessCase{"ReplaceAtAWord", "a,b,c", Change::replace, "one", "z", "a,b,c", "old", 42, true},
        AccessCase{"ReplaceAtAFraction", "a,b,c", Change::replace, "1.5", "z", "a,b,c", "old", 42, true},
        AccessCase{"Remove", "a,b,c", Change::remove, "0", "", "b,c", "old", 42, false},
        AccessCase{"RemoveTheLastItem", "a", Change::remove, " 0 ", "", "", "old", 42, false},
        AccessCase{"RemoveFromEmptyList", "", Change::remove, "0", "", "", "old", 42, true},
        AccessCase{"RemoveAtNegative", "a,b", Change::remove, "-1", "", "a,b", "old", 42, true},
        AccessCase{"GetItem", "a,b,x", Change::getItem, "2", "", "a,b,x", "x", 42, false},
        AccessCase{"GetEmptyItem", "a,,x", Change::getItem, "1", "", "a,,x", "", 42, false},
        AccessCase{"GetItemPastTheEnd", "a,b,x", Change::getItem, "5", "", "a,b,x", "old", 42, true},
        AccessCase{"GetPosOfItem", "a,b,x", Change::getPosOfItem, "", "b", "a,b,x", "old", 1, false},
        AccessCase{"GetPosOfMissingItem", "a,b,x", Change::getPosOfItem, "", "z", "a,b,x", "old", -1, false},
        AccessCase{"GetPosInEmptyList", "", Change::getPosOfItem, "", "", "", "old", -1, false},
        AccessCase{"GetNumberOfItems", "a,b,x", Change::getNumberOfItems, "", "", "a,b,x", "old", 3, false},
        AccessCase{"GetNumberWithEmptyItems", "a,,", Change::getNumberOfItems, "", "", "a,,", "old", 3,
                   false},
        AccessCase{"GetNumberOfEmptyList", "", Change::getNumberOfItems, "", "", "", "old", 0, false},
        AccessCase{"Shuffle", "a,b,c,d,e", Change::shuffle, "", "", "", "old", 42, false},
        AccessCase{"ShuffleEmptyList", "", Change::shuffle, "", "", "", "old", 42, false},
        AccessCase{"SortAscending", "c,a,b,a", Change::sortAsc, "", "", "a,a,b,c", "old", 42, false},
        AccessCase{"SortDescending", "c,a,b", Change::sortDesc, "", "", "c,b,a", "old", 42, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, ListStepsUseLocalVariablesAndWarnAboutMissingOnes) {
    AddLocal(fw::VariableType::String, 5, "k,l");
    AddLocal(fw::VariableType::Integer, 6).val = 9;
    LogCapture capture;
    Steps s;
    auto* count = Add<fw::ActionAccessList>(s);
    count->listVarID = 5;
    count->typeVar = fw::TypeVar::local;
    count->changeType = Change::getNumberOfItems;
    count->idVarToSet = 6;
    count->typeVarToSet = fw::TypeVarToSet::local;
    // This test adds no variable 77, so the step warns. The steps have no outputs set, so the list
    // carries on to the next one.
    auto* missing = Add<fw::ActionAccessList>(s);
    missing->listVarID = 77;
    auto* wrongResult = Add<fw::ActionAccessList>(s);
    wrongResult->listVarID = 5;
    wrongResult->typeVar = fw::TypeVar::local;
    wrongResult->changeType = Change::getItem;
    wrongResult->myPos = "0";
    wrongResult->idVarToSet = 6;  // an Integer: not where an item can go
    wrongResult->typeVarToSet = fw::TypeVarToSet::local;
    MakeList("Locals", std::move(s))->Interact();
    // The count of "k,l" replaces the 9. It must still be 2 after the last step, which tried to
    // put the item "k" into this Integer.
    EXPECT_EQ(fw::LocalVariables::GetVariable(6)->IntegerValue(), 2);
    // One warning comes from the missing list and one from the unsuitable result variable; the
    // counting step must add none.
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 2);
}

// One row for the check step: its settings, the branch expected, and the position it should
// report.
struct CheckCase {
    const char* name;
    const char* list;
    fw::ListCheckType type;
    const char* checkValue;
    const char* myPos;
    bool result;
    // Compared only when `result` is true, so the 0 in the failing rows is a filler.
    int pos;
    bool warns;
};

class ListCheckTest : public FlowTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(ListCheckTest, FollowsOutputZeroWhenTheTestHolds) {
    const CheckCase& c = GetParam();
    AddGlobal(fw::VariableType::String, kList, c.list);
    LogCapture capture;
    Steps s;
    auto* check = Add<fw::ActionListCheck>(s);
    check->listVarID = kList;
    check->changeType = c.type;
    check->checkValue = c.checkValue;
    check->myPos = c.myPos;
    // Step 0 is the check itself, 1 the "pass" probe and 2 the "fail" probe. Both probes stop the
    // list, so exactly one word is logged.
    check->SetOutputs(SkipTo(1), SkipTo(2));
    Probe(s, "pass")->SetOutput(Stop());
    Probe(s, "fail")->SetOutput(Stop());
    MakeList("Check", std::move(s))->Interact();
    EXPECT_EQ(Log(), c.result ? "pass" : "fail");
    if (c.result) {
        EXPECT_EQ(check->pos, c.pos);
    }
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning) > 0, c.warns);
}

// The itemNumberIs test needs the value at that very position: in "a,b", position 1 holds "b", so
// "b" passes and "a" fails quietly. Position 9 and the word "x" cannot be looked up, so they take
// the failing branch and also warn.
INSTANTIATE_TEST_SUITE_P(
    Checks, ListCheckTest,
    testing::Values(
        CheckCase{"Contains", "a,b", fw::ListCheckType::listContains, "b", "", true, 1, false},
        CheckCase{"DoesNotContain", "a,b", fw::ListCheckType::listContains, "z", "", false, 0, false},
        CheckCase{"EmptyListHoldsNothing", "", fw::ListCheckType::listContains, "", "", false, 0, false},
        CheckCase{"ItemNumberIs", "a,b", fw::ListCheckType::itemNumberIs, "b", "1", true, 1, false},
        CheckCase{"ItemNumberIsNot", "a,b", fw::ListCheckType::itemNumberIs, "a", "1", false, 0, false},
        CheckCase{"ItemNumberPastTheEnd", "a,b", fw::ListCheckType::itemNumberIs, "b", "9", false, 0, true},
        CheckCase{"ItemNumberNotANumber", "a,b", fw::ListCheckType::itemNumberIs, "b", "x", false, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fwtest
