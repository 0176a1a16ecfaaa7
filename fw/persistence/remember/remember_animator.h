// RememberAnimator: an animated object's parameter values, layer weights and the state each layer
// is in.
//
// Texts (every entry followed by "|"):
// - parameterData: per parameter in the controller's order, a float's or integer's value, "1"/"0"
//   for a boolean, "0" for a trigger (triggers are not restored);
// - layerWeightData: the weight of every layer after the first;
// - stateData: per layer, the state it is in (the one being entered during a cross-fade) as the
//   stable hash of its name, "," and its normalised time (a looping state keeps the fraction above 1,
//   a non-looping one is written as 1).
#pragma once

#include <string>
#include <vector>

#include "fw/persistence/remember.h"

namespace engine {
class Animator;
}

namespace fw {

// An authored default for the animator's parameter at the same position.
struct DefaultAnimParameter {
    static constexpr std::string_view kContentName = "DefaultAnimParameter";
    int intValue = 0;
    float floatValue = 0;

    void VisitFields(FieldVisitor& v);
};

class RememberAnimator : public Remember {
  public:
    // With no record loaded, each parameter takes its default from defaultAnimParameters when the
    // component starts (booleans are true for a non-zero intValue).
    bool setDefaultParameterValues = false;
    std::vector<DefaultAnimParameter> defaultAnimParameters;
    bool loadedData = false;

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    std::string SaveData() override;
    void LoadData(const std::string& stringData) override;

    static std::string ParameterData(const engine::Animator& animator);
    static std::string LayerWeightData(const engine::Animator& animator);
    static std::string StateData(const engine::Animator& animator);
    static void ApplyParameterData(engine::Animator& animator, const std::string& text);
    static void ApplyLayerWeightData(engine::Animator& animator, const std::string& text);
    static void ApplyStateData(engine::Animator& animator, const std::string& text);
};

}  // namespace fw
