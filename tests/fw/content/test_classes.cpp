/*
 * Tells the content system which authored names fill which members of the test classes, and makes
 * those classes known by name. Each VisitFields passes its members to the visitor, and a derived
 * step passes its base's fields first. RegisterTestClasses has to run on a registry before content
 * naming these classes is read with it. Probe notes on waking what it can see, partly in a static
 * list shared by all probes.
 */
#include "test_classes.h"

#include "engine/world.h"
#include "fw/content/content_classes.h"

namespace contenttest {

void Note::VisitFields(fw::FieldVisitor& v) {
    v.Field("text", text);
    v.Field("weight", weight);
}

void Chapter::VisitFields(fw::FieldVisitor& v) {
    v.Field("label", label);
    v.Field("next", next);
}

void Step::VisitFields(fw::FieldVisitor& v) {
    v.Field("wait", wait);
}

void StepSay::VisitFields(fw::FieldVisitor& v) {
    Step::VisitFields(v);
    v.Field("line", line);
    v.Field("mood", mood);
    v.Field("speaker", speaker);
}

void StepBranch::VisitFields(fw::FieldVisitor& v) {
    Step::VisitFields(v);
    v.Field("onTrue", onTrue);
}

// Zero is refused along with the negatives, so 1 is the smallest count that passes.
static bool IsPositive(const int& n) {
    return n > 0;
}

void Everything::VisitFields(fw::FieldVisitor& v) {
    v.Field("flag", flag);
    v.Field("count", count, fw::Accepting<&IsPositive>("a positive count"));
    v.Field("ratio", ratio);
    v.Field("precise", precise);
    v.Field("name", name, fw::Required());
    v.Field("size", size);
    v.Field("offset", offset);
    v.Field("tint", tint);
    v.Field("area", area);
    v.Field("mood", mood);
    v.Field("numbers", numbers);
    v.Field("notes", notes);
    v.Field("note", note);
    v.Field("step", step);
    v.Field("steps", steps);
    v.Field("chapter", chapter);
    v.Field("target", target);
}

void Probe::VisitFields(fw::FieldVisitor& v) {
    v.Field("target", target);
    v.Field("partner", partner);
    v.Field("chapter", chapter);
    v.Field("steps", steps);
    v.Field("label", label);
}

// Returned by reference so that Awake can append and a test can clear the same list.
std::vector<std::string>& Probe::AwakeOrder() {
    static std::vector<std::string> order;
    return order;
}

void Probe::Awake() {
    // Taken at this moment because a later look at the target could not tell whether it was bound
    // before or after waking. A probe without a target records false as well.
    targetBoundAtAwake = target.get() != nullptr;
    objectsAtAwake = static_cast<int>(world().AllObjects().size());
    AwakeOrder().push_back(label);
}

void RegisterTestClasses(fw::ClassRegistry& registry) {
    fw::RegisterContentClasses(registry);
    // The first template argument is the family a name belongs to: StepSay can be created where a
    // Step is expected, but not as a component.
    registry.Register<Step, StepSay>("StepSay");
    registry.Register<Step, StepBranch>("StepBranch");
    registry.Register<engine::Component, Probe>("Probe");
    registry.RegisterAssetLoader<Blob>(
        [](const fw::AssetFile& file, std::string& whyNot) -> std::shared_ptr<Blob> {
            // A refusal needs both parts: the null result and the reason in whyNot.
            if (file.bytes.empty()) {
                whyNot = "an empty file";
                return nullptr;
            }
            return std::make_shared<Blob>(Blob{file.bytes});
        });
}

}  // namespace contenttest
