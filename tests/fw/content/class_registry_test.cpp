// Creating authored objects by class name, per category.
#include <gtest/gtest.h>

#include "log_capture.h"
#include "test_classes.h"

namespace contenttest {
namespace {

TEST(ClassRegistryTest, ClassesAreCreatedByNameWithinTheirCategory) {
    fw::ClassRegistry classes;
    RegisterTestClasses(classes);
    auto step = classes.CreateByName<Step>("StepBranch");
    ASSERT_NE(dynamic_cast<StepBranch*>(step.get()), nullptr);
    // The lookup goes by the object's actual class, not by the Step type it is passed as.
    EXPECT_EQ(classes.ClassOf<Step>(*step)->name, "StepBranch");
    EXPECT_EQ(classes.CreateByName<Step>("Probe"), nullptr);  // a Component, not a Step
    EXPECT_EQ(classes.CreateByName<Step>("StepNone"), nullptr);
    EXPECT_NE(classes.CreateByName<engine::Component>("Probe"), nullptr);
    EXPECT_EQ(classes.ClassesOf(typeid(Step)).size(), 2u);
}

TEST(ClassRegistryTest, RegisteringAgainIsHarmlessButConflictsAreRefused) {
    fw::ClassRegistry classes;
    RegisterTestClasses(classes);
    auto once = classes.Classes().size();
    RegisterTestClasses(classes);
    EXPECT_EQ(classes.Classes().size(), once);

    fwtest::LogCapture log;
    // The name StepSay already belongs to another class; in the next call the class StepSay
    // already has another name. Each refusal logs one error, hence the count of 2.
    EXPECT_FALSE((classes.Register<Step, StepBranch>("StepSay")));
    EXPECT_FALSE((classes.Register<Step, StepSay>("Speak")));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    // A refused registration changes nothing: the old name still makes its first class, and the
    // new name makes none.
    EXPECT_NE(dynamic_cast<StepSay*>(classes.CreateByName<Step>("StepSay").get()), nullptr);
    EXPECT_EQ(classes.CreateByName<Step>("Speak"), nullptr);
}

}  // namespace
}  // namespace contenttest
