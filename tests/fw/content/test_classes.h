// Small authored classes used only by the content tests: one of every field kind, a family of
// steps created by name, an asset type that can refer to itself, and components with references.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "fw/content/class_registry.h"
#include "fw/content/constant_id.h"
#include "fw/content/fields.h"

namespace contenttest {

enum class Mood { Calm = 0, Angry = 5, Sleepy = 7 };
FW_ENUM(Mood, Calm, Angry, Sleepy)

struct Note {
    std::string text = "hello";
    int weight = 1;
    void VisitFields(fw::FieldVisitor& v);
};

// A JSON asset that may refer to others of its kind (and so to itself).
struct Chapter {
    std::string label;
    std::vector<fw::AssetRef<Chapter>> next;
    void VisitFields(fw::FieldVisitor& v);
};

// A non-JSON asset made by a registered loader.
struct Blob {
    std::string bytes;
};

class Step : public fw::Authored {
  public:
    int wait = 0;
    void VisitFields(fw::FieldVisitor& v) override;
};

class StepSay : public Step {
  public:
    std::string line;
    Mood mood = Mood::Calm;
    fw::SceneRef<> speaker;
    void VisitFields(fw::FieldVisitor& v) override;
};

class StepBranch : public Step {
  public:
    std::vector<std::unique_ptr<Step>> onTrue;
    void VisitFields(fw::FieldVisitor& v) override;
};

// Every supported field kind, with defaults that differ from zero.
struct Everything {
    bool flag = true;
    int count = 3;
    float ratio = 0.25f;
    double precise = 1.0 / 3.0;
    std::string name = "box";
    engine::Vector2 size{1, 2};
    engine::Vector3 offset{1, 2, 3};
    engine::Color tint{0.5f, 0.25f, 1, 1};
    engine::Rect area{1, 2, 3, 4};
    Mood mood = Mood::Angry;
    std::vector<int> numbers{1, 2};
    std::vector<Note> notes{Note{}};
    Note note;
    std::unique_ptr<Step> step;
    std::vector<std::unique_ptr<Step>> steps;
    fw::AssetRef<Chapter> chapter;
    fw::SceneRef<> target;
    void VisitFields(fw::FieldVisitor& v);
};

// Records, when it wakes, what it could see of the scene around it.
class Probe : public engine::Component, public fw::Authored {
  public:
    fw::SceneRef<> target;
    fw::SceneRef<Probe> partner;
    fw::AssetRef<Chapter> chapter;
    std::vector<std::unique_ptr<Step>> steps;
    std::string label;

    void VisitFields(fw::FieldVisitor& v) override;
    void Awake() override;

    bool targetBoundAtAwake = false;
    int objectsAtAwake = 0;
    static std::vector<std::string>& AwakeOrder();
};

// Registers the classes above and a loader for Blob (which refuses empty files).
void RegisterTestClasses(fw::ClassRegistry& registry);

}  // namespace contenttest
