/*
 * Turns an animator's parameters, layer weights and layer states into three texts, and sets an
 * animator back from them. SaveData fills the record through the three text builders, and LoadData
 * hands each text to the matching Apply method. Entries carry no names, only positions, so each
 * builder and its reader must agree on order, separators and first layer. LoadData and Start share
 * loadedData: once a record has been applied, Start leaves the authored defaults out.
 */
#include "fw/persistence/remember/remember_animator.h"

#include <cmath>

#include "engine/animator.h"
#include "engine/object.h"
#include "fw/core/saved_text.h"
#include "fw/core/string_hash.h"
#include "fw/persistence/remember/remember_records.h"

namespace fw {

using engine::AnimatorControllerParameterType;

void DefaultAnimParameter::VisitFields(FieldVisitor& v) {
    v.Field("intValue", intValue);
    v.Field("floatValue", floatValue);
}

void RememberAnimator::VisitFields(FieldVisitor& v) {
    Remember::VisitFields(v);
    v.Field("setDefaultParameterValues", setDefaultParameterValues);
    v.Field("defaultAnimParameters", defaultAnimParameters);
}

void RememberAnimator::Start() {
    Remember::Start();
    // A record that was refused because of savePrevented leaves loadedData false, so the authored
    // defaults are still applied in that case.
    if (loadedData || !setDefaultParameterValues || !enabled() || !object()->activeInHierarchy()) return;
    auto* animator = object()->GetComponent<engine::Animator>();
    if (!animator) return;
    const auto& parameters = animator->parameters();
    // Stops at the shorter list: parameters without an authored default keep the controller's
    // value, and surplus defaults are ignored.
    for (std::size_t i = 0; i < parameters.size() && i < defaultAnimParameters.size(); ++i) {
        const DefaultAnimParameter& d = defaultAnimParameters[i];
        switch (parameters[i].type) {
            case AnimatorControllerParameterType::Bool:
                animator->SetBool(parameters[i].name, d.intValue != 0);
                break;
            case AnimatorControllerParameterType::Int:
                animator->SetInteger(parameters[i].name, d.intValue);
                break;
            case AnimatorControllerParameterType::Float:
                animator->SetFloat(parameters[i].name, d.floatValue);
                break;
            // A trigger gets no default but still uses up its position, so the defaults after it
            // stay lined up with their parameters.
            default:
                break;
        }
    }
}

std::string RememberAnimator::ParameterData(const engine::Animator& animator) {
    std::string out;
    for (const auto& p : animator.parameters()) {
        switch (p.type) {
            case AnimatorControllerParameterType::Float:
                out += SavedText::ToText(animator.GetFloat(p.name));
                break;
            case AnimatorControllerParameterType::Int:
                out += SavedText::ToText(animator.GetInteger(p.name));
                break;
            case AnimatorControllerParameterType::Bool:
                out += SavedText::BoolToDigit(animator.GetBool(p.name));
                break;
            default:
                // The placeholder keeps later entries in position. An integer 3, a trigger and a
                // true boolean give "3|0|1|".
                out += "0";
                break;
        }
        out += '|';
    }
    return out;
}

std::string RememberAnimator::LayerWeightData(const engine::Animator& animator) {
    std::string out;
    // Starts at 1, so the first entry belongs to layer 1; ApplyLayerWeightData adds the same
    // offset back.
    for (int layer = 1; layer < animator.layerCount(); ++layer)
        out += SavedText::ToText(animator.GetLayerWeight(layer)) + "|";
    return out;
}

std::string RememberAnimator::StateData(const engine::Animator& animator) {
    std::string out;
    for (int layer = 0; layer < animator.layerCount(); ++layer) {
        // While a layer is cross-fading, the target state is recorded, so loading goes straight to
        // it and the fade itself is not resumed.
        engine::AnimatorStateInfo info = animator.IsInTransition(layer)
                                             ? animator.GetNextAnimatorStateInfo(layer)
                                             : animator.GetCurrentAnimatorStateInfo(layer);
        float time = info.normalizedTime;
        // At 2.25 a looping state is stored as 0.25 and a non-looping one as 1. Times up to and
        // including 1 are stored unchanged.
        if (time > 1) time = info.loop ? time - std::floor(time) : 1.0f;
        // The hash is written as a signed integer, so it can be negative; ApplyStateData makes the
        // same cast before comparing.
        out += SavedText::ToText(static_cast<int>(StableHash32(info.name))) + "," + SavedText::ToText(time) +
               "|";
    }
    return out;
}

// Each entry is read by the type the parameter has now, since the text does not record types.
// Numbers that do not parse leave the parameter as it is.
void RememberAnimator::ApplyParameterData(engine::Animator& animator, const std::string& text) {
    const std::vector<std::string> entries = SavedText::Split(text, "|");
    const auto& parameters = animator.parameters();
    for (std::size_t i = 0; i < entries.size() && i < parameters.size(); ++i) {
        const std::string& entry = entries[i];
        // Without this skip an empty entry would switch a boolean off, because anything other than
        // "1" counts as false.
        if (entry.empty()) continue;
        const auto& p = parameters[i];
        switch (p.type) {
            case AnimatorControllerParameterType::Float: {
                float f = 0;
                if (SavedText::TryParseFloat(entry, f)) animator.SetFloat(p.name, f);
                break;
            }
            case AnimatorControllerParameterType::Int: {
                int n = 0;
                if (SavedText::TryParseInt(entry, n)) animator.SetInteger(p.name, n);
                break;
            }
            case AnimatorControllerParameterType::Bool:
                animator.SetBool(p.name, entry == "1");
                break;
            default:
                break;
        }
    }
}

void RememberAnimator::ApplyLayerWeightData(engine::Animator& animator, const std::string& text) {
    const std::vector<std::string> entries = SavedText::Split(text, "|");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        float weight = 0;
        // Entry 0 is the weight of layer 1, entry 1 that of layer 2, as LayerWeightData wrote
        // them. Entries past the animator's last layer are dropped.
        const int layer = static_cast<int>(i) + 1;
        if (layer < animator.layerCount() && SavedText::TryParseFloat(entries[i], weight))
            animator.SetLayerWeight(layer, weight);
    }
}

void RememberAnimator::ApplyStateData(engine::Animator& animator, const std::string& text) {
    // The saved hash cannot be turned back into a name, so the controller's own states are needed
    // to find the one it stands for.
    const auto& controller = animator.runtimeAnimatorController();
    if (!controller) return;
    const std::vector<std::string> entries = SavedText::Split(text, "|");
    for (std::size_t layer = 0; layer < entries.size() && layer < controller->layers.size(); ++layer) {
        const std::vector<std::string> parts = SavedText::Split(entries[layer], ",");
        int hash = 0;
        float time = 0;
        // A malformed entry skips only its own layer; the index still advances, so the following
        // layers stay matched.
        if (parts.size() != 2 || !SavedText::TryParseInt(parts[0], hash) ||
            !SavedText::TryParseFloat(parts[1], time))
            continue;
        // Hashes each state name of this layer until one equals the saved value. If none does, for
        // example after a state was renamed, Play is not called for the layer.
        for (const auto& state : controller->layers[layer].states)
            if (static_cast<int>(StableHash32(state.name)) == hash) {
                animator.Play(state.name, static_cast<int>(layer), time);
                break;
            }
    }
}

std::string RememberAnimator::SaveData() {
    auto record = NewRecord<AnimatorData>();
    // Without an Animator the record is still written, with these three texts left as the new
    // record has them.
    if (auto* animator = object()->GetComponent<engine::Animator>()) {
        record.parameterData = ParameterData(*animator);
        record.layerWeightData = LayerWeightData(*animator);
        record.stateData = StateData(*animator);
    }
    return Serialise(record);
}

void RememberAnimator::LoadData(const std::string& stringData) {
    auto record = RecordToApply<AnimatorData>(stringData);
    if (!record) return;
    if (auto* animator = object()->GetComponent<engine::Animator>()) {
        ApplyParameterData(*animator, record->parameterData);
        ApplyLayerWeightData(*animator, record->layerWeightData);
        ApplyStateData(*animator, record->stateData);
    }
    // Set even when the object has no Animator, because it says that a record was accepted, not
    // that values were changed.
    loadedData = true;
}

}  // namespace fw
