// Animation: an animator (named parameters and a small state machine per layer) and frame-sequence
// playback for sprites. Nothing here draws; the sprite unit reads SpriteAnimator::currentSpriteFrame.
//
// Animator. An AnimatorController (shared, immutable data) declares the parameters (float, int,
// bool, trigger) and the layers, each with states (name, clip, length in seconds, speed, loop) and
// transitions (conditions on parameters, optional exit time, cross-fade seconds). SetController
// gives the animator its own copy of the parameter values (the declared defaults) and puts every
// layer in its default state at time 0.
// Each LateUpdate (each physics step in AnimatePhysics mode) the animator advances: a layer's
// normalized time grows by dt * speed * state.speed / state.length and is not wrapped (its whole part
// counts loops; a state of length 0 sits at 1). Then, unless the layer is cross-fading, the first
// transition that holds fires: any-state transitions first, then the current state's, in order.
// A transition holds when all its conditions hold and, with hasExitTime, the normalized time has
// passed exitTime (for looping states with exitTime below 1, once per loop). Triggers stay set until
// a firing transition uses them (or ResetTrigger); that consumes them. A transition needs a
// condition or an exit time, otherwise it never fires. During a cross-fade the current state is the
// source and the next state the destination; it completes after `duration` seconds of scaled time.
// Play and CrossFade act at once and interrupt a cross-fade; repeating them for the state already
// playing (or already faded to) changes nothing unless a normalized time is given.
// Unknown parameter or state names, and wrong parameter types, log one warning per name per
// animator and read as the default (0 / false) or do nothing. A trigger also reads through GetBool.
//
// SpriteAnimator. Plays SpriteAnimations (frames with a sheet index and source rectangle, frames per
// second, loop) by name, advancing each Update by scaled (or unscaled) time times `speed`. A
// non-looping animation holds its last frame and stops playing. With followAnimator and an Animator
// with a controller on the same object, it shows the animation named after the Animator's current
// clip on layer 0 instead, at the frame matching that state's normalized time.
#pragma once

#include <initializer_list>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name{};
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;  // also a trigger's initial state
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

// If / IfNot test a bool or trigger; Greater / Less a float or int against threshold; Equals /
// NotEqual an int against the threshold rounded to an integer.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter{};
    float threshold = 0;
};

struct AnimatorStateTransition {
    std::string destinationState{};
    std::vector<AnimatorCondition> conditions{};
    bool hasExitTime = false;
    float exitTime = 1;               // normalized time of the source state
    float duration = 0;               // cross-fade seconds; 0 switches at once
    float offset = 0;                 // normalized time the destination starts at
    bool canTransitionToSelf = true;  // any-state transitions: may fire while already in the destination
};

struct AnimatorState {
    std::string name{};
    std::string clip{};  // empty: the state's name
    float length = 1;    // seconds of one cycle at speed 1
    float speed = 1;
    bool loop = true;
    std::vector<AnimatorStateTransition> transitions{};
};

struct AnimatorControllerLayer {
    std::string name{};
    std::vector<AnimatorState> states{};
    std::string defaultState{};  // empty: the first state
    float defaultWeight = 1;
    std::vector<AnimatorStateTransition> anyStateTransitions{};
};

struct AnimatorController {
    std::string name{};
    std::vector<AnimatorControllerParameter> parameters{};
    std::vector<AnimatorControllerLayer> layers{};
};

struct AnimatorStateInfo {
    std::string name{};
    std::string clip{};
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

class Animator : public Component {
  public:
    // "Keep the current time" for Play and CrossFade.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }

    // ---- parameters ----
    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    int parameterCount() const { return static_cast<int>(parameters_.size()); }
    bool HasParameter(std::string_view name) const { return Find(name) >= 0; }
    bool HasParameter(std::string_view name, AnimatorControllerParameterType type) const;
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    int GetInteger(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    bool GetBool(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // ---- layers and states ----
    int layerCount() const { return static_cast<int>(layers_.size()); }
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;  // -1 when missing
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    // Layer -1: the first layer that has the state. normalizedTime kKeepTime: start at 0, or carry on
    // when the state is already current.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    // Fades from the current state over `seconds`; offset kKeepTime starts the destination at 0.
    void CrossFade(std::string_view stateName, float seconds, int layer = -1,
                   float normalizedTimeOffset = kKeepTime);
    // Empty for a missing layer (warned once).
    std::string GetCurrentStateName(int layer = 0) const;
    std::string GetCurrentClipName(int layer = 0) const;
    bool IsInState(std::string_view stateName, int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The destination of a cross-fade; empty name when there is none.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;

    // Back to the declared defaults: parameter values, default states at time 0, layer weights.
    void Rebind();
    // Advances by `seconds` of animator time (scaled by `speed`), as the frame does.
    void Advance(float seconds);

    void LateUpdate() override;
    void FixedUpdate() override;

  private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerRun {
        int state = -1;
        float time = 0;  // normalized
        int next = -1;   // cross-fade destination
        float nextTime = 0;
        float elapsed = 0;
        float duration = 0;
        float weight = 1;
    };

    int Find(std::string_view name) const;
    // The parameter index if it exists and has an accepted type, else -1 (warning once).
    int Lookup(std::string_view name, std::initializer_list<AnimatorControllerParameterType> types) const;
    void WarnOnce(const std::string& key, const std::string& message) const;
    bool ValidLayer(int layer) const;
    int FindState(int layer, std::string_view name) const;
    // Resolves (layer, state) for Play / CrossFade, warning when missing; false when not found.
    bool Resolve(std::string_view stateName, int& layer, int& state) const;
    const AnimatorState* StateAt(int layer, int state) const;
    AnimatorStateInfo Info(int layer, int state, float time) const;
    bool Holds(const AnimatorCondition& condition) const;
    bool TryTransition(int layer, float previousTime);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<Value> values_;
    std::vector<LayerRun> layers_;
    mutable std::set<std::string, std::less<>> warned_;
};

struct SpriteFrame {
    int index = 0;  // cell in the sprite sheet
    Rect rect{};    // source rectangle in the texture, in pixels (empty when the sheet index is enough)
};

struct SpriteAnimation {
    std::string name{};
    std::vector<SpriteFrame> frames{};
    float framesPerSecond = 12;
    bool loop = true;

    // Frames from sheet indices alone.
    static SpriteAnimation FromIndices(std::string name, const std::vector<int>& indices, float fps,
                                       bool loop = true);
    float length() const {
        return framesPerSecond > 0 ? static_cast<float>(frames.size()) / framesPerSecond : 0;
    }
};

class SpriteAnimator : public Component {
  public:
    std::vector<SpriteAnimation> animations;
    std::string defaultAnimation;  // played at Start when set and nothing else plays
    float speed = 1;
    bool useUnscaledTime = false;
    bool followAnimator = true;

    // False (with a warning) when no animation has that name; startFrame is clamped.
    bool Play(std::string_view name, int startFrame = 0);
    // Holds the current frame.
    void Stop();
    bool isPlaying() const;
    // The animation shown now, or null.
    const SpriteAnimation* currentAnimation() const;
    // Position in the current animation's frame list (0 when nothing is shown).
    int currentFrame() const;
    // The frame shown now, or null.
    const SpriteFrame* currentSpriteFrame() const;
    // Seconds into the current animation's playback (own playback only).
    float time() const { return time_; }
    void Advance(float seconds);

    void Start() override;
    void Update() override;

  private:
    int FindAnimation(std::string_view name) const;
    // The animation and frame that a following Animator selects; false when not following.
    bool Followed(int& animation, int& frame) const;
    int current_ = -1;
    float time_ = 0;
    int frame_ = 0;
    bool playing_ = false;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
