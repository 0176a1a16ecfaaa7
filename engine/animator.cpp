/*
 * Runs a layered state machine that picks animation states, and a frame player that turns an
 * animation into a sprite frame index. Setting a controller copies its parameters and puts each
 * layer in its default state; callers then change parameters or request states, and each advance
 * moves the layer times and tests transitions. State times are normalized, with 1 meaning one full
 * pass. The sprite player runs on its own clock or, when told to follow, works out its frame from
 * the base layer of the animator on the same object.
 */
#include "engine/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace engine {

namespace {

// Frame boundaries reached by summing frame times land a hair short; this keeps them on the frame.
constexpr float kFrameSlack = 1e-4f;

// Used for warning texts only.
const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float:
            return "float";
        case AnimatorControllerParameterType::Int:
            return "int";
        case AnimatorControllerParameterType::Bool:
            return "bool";
        case AnimatorControllerParameterType::Trigger:
            return "trigger";
    }
    return "unknown";
}

// Moves a normalized time on by real seconds: half a second at speed 2 in a state 4 seconds long
// adds 0.25. The result isn't wrapped, so its whole part counts the passes. A state without length
// counts as finished at once, with a time of at least 1, which also avoids dividing by zero.
float AdvanceTime(const AnimatorState& s, float t, float seconds) {
    if (s.length <= 0) return std::max(t, 1.0f);
    return t + seconds * s.speed / s.length;
}

// Whether the normalized time went past exitTime between `before` and `now`.
bool ExitTimeReached(const AnimatorState& s, float before, float now, float exitTime) {
    // In a looping state the exit point comes round once per pass and counts only in the step that
    // crosses it. With exitTime 0.75, a step from 1.70 to 1.80 crosses 1.75 and passes; the next
    // step, from 1.80, has to reach 2.75.
    if (s.loop && exitTime < 1) {
        // Once per loop: the first exitTime + k (k >= 0) above `before` must be reached.
        float k = std::max(0.0f, std::floor(before - exitTime) + 1);
        return exitTime + k <= now;
    }
    // Here the test stays true once the time is past, so a condition met later can still release
    // the transition.
    return now >= exitTime;
}

}  // namespace

// ---- Animator: controller and parameters ----

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // The parameters are copied before Rebind, which sizes the values from them. Values are
    // reached by parameter index, so the two lists must keep the same length and order.
    controller_ = std::move(controller);
    parameters_ = controller_ ? controller_->parameters : std::vector<AnimatorControllerParameter>{};
    Rebind();
}

// Resets every parameter to its default and every layer to its starting state, dropping running
// transitions and changed layer weights. Warnings already given stay given.
void Animator::Rebind() {
    values_.assign(parameters_.size(), Value{});
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        values_[i] = {parameters_[i].defaultFloat, parameters_[i].defaultInt, parameters_[i].defaultBool};
    layers_.clear();
    if (!controller_) return;
    for (const auto& layer : controller_->layers) {
        LayerRun run;
        run.weight = layers_.empty() ? 1.0f : layer.defaultWeight;  // the base layer always counts fully
        if (!layer.states.empty()) {
            // The first state is the fallback. It stays in place when no default is named and when
            // the named one is missing, which only causes a warning.
            run.state = 0;
            if (!layer.defaultState.empty()) {
                auto it = std::find_if(layer.states.begin(), layer.states.end(),
                                       [&](const AnimatorState& s) { return s.name == layer.defaultState; });
                if (it != layer.states.end())
                    run.state = static_cast<int>(it - layer.states.begin());
                else
                    WarnOnce("state:" + layer.defaultState, "Animator on '" + name() + "': default state '" +
                                                                layer.defaultState + "' is not in layer '" +
                                                                layer.name + "'.");
            }
        }
        layers_.push_back(run);
    }
}

// Returns the first match, so a later parameter with the same name can't be reached. A missing
// name gives -1 without a warning.
int Animator::Find(std::string_view n) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == n) return static_cast<int>(i);
    return -1;
}

// Stays silent on a missing name or another type, so callers can probe for a parameter before
// using it; the getters and setters warn instead.
bool Animator::HasParameter(std::string_view n, AnimatorControllerParameterType type) const {
    int i = Find(n);
    return i >= 0 && parameters_[static_cast<std::size_t>(i)].type == type;
}

// Parameters and states are often touched every frame, so a repeated mistake would flood the log.
// The key decides what counts as the same mistake, and it is remembered for as long as the
// animator exists.
void Animator::WarnOnce(const std::string& key, const std::string& message) const {
    if (warned_.insert(key).second) LogWarning(message);
}

// Gives the index shared by parameters_ and values_, or -1 if the name is missing or its type is
// not in the list. Both warnings use one key per name, so the first silences the second. The
// message names the first accepted type only.
int Animator::Lookup(std::string_view n, std::initializer_list<AnimatorControllerParameterType> types) const {
    int i = Find(n);
    if (i < 0) {
        WarnOnce("param:" + std::string(n),
                 "Animator on '" + name() + "': parameter '" + std::string(n) + "' does not exist.");
        return -1;
    }
    auto type = parameters_[static_cast<std::size_t>(i)].type;
    if (std::find(types.begin(), types.end(), type) == types.end()) {
        WarnOnce("param:" + std::string(n), "Animator on '" + name() + "': parameter '" + std::string(n) +
                                                "' is a " + TypeName(type) + ", not a " +
                                                TypeName(*types.begin()) + ".");
        return -1;
    }
    return i;
}

// A failed lookup reads as 0 here, as it does for integers, and as false for GetBool; the setters
// then do nothing.
float Animator::GetFloat(std::string_view n) const {
    int i = Lookup(n, {AnimatorControllerParameterType::Float});
    return i < 0 ? 0.0f : values_[static_cast<std::size_t>(i)].f;
}

void Animator::SetFloat(std::string_view n, float value) {
    if (int i = Lookup(n, {AnimatorControllerParameterType::Float}); i >= 0)
        values_[static_cast<std::size_t>(i)].f = value;
}

int Animator::GetInteger(std::string_view n) const {
    int i = Lookup(n, {AnimatorControllerParameterType::Int});
    return i < 0 ? 0 : values_[static_cast<std::size_t>(i)].i;
}

void Animator::SetInteger(std::string_view n, int value) {
    if (int i = Lookup(n, {AnimatorControllerParameterType::Int}); i >= 0)
        values_[static_cast<std::size_t>(i)].i = value;
}

bool Animator::GetBool(std::string_view n) const {
    // Triggers can be read as booleans, which shows whether one is still pending, but SetBool does
    // not accept them.
    int i = Lookup(n, {AnimatorControllerParameterType::Bool, AnimatorControllerParameterType::Trigger});
    return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}

void Animator::SetBool(std::string_view n, bool value) {
    if (int i = Lookup(n, {AnimatorControllerParameterType::Bool}); i >= 0)
        values_[static_cast<std::size_t>(i)].b = value;
}

// The trigger stays set until a transition that tests it is taken, ResetTrigger clears it or the
// animator is rebound. Setting it twice before that has no further effect.
void Animator::SetTrigger(std::string_view n) {
    if (int i = Lookup(n, {AnimatorControllerParameterType::Trigger}); i >= 0)
        values_[static_cast<std::size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view n) {
    if (int i = Lookup(n, {AnimatorControllerParameterType::Trigger}); i >= 0)
        values_[static_cast<std::size_t>(i)].b = false;
}

// ---- Animator: layers and states ----

bool Animator::ValidLayer(int layer) const {
    if (layer >= 0 && layer < layerCount()) return true;
    WarnOnce("layer:" + std::to_string(layer),
             "Animator on '" + name() + "': layer " + std::to_string(layer) + " does not exist.");
    return false;
}

std::string Animator::GetLayerName(int layer) const {
    return ValidLayer(layer) ? controller_->layers[static_cast<std::size_t>(layer)].name : std::string();
}

int Animator::GetLayerIndex(std::string_view n) const {
    for (int i = 0; i < layerCount(); ++i)
        if (controller_->layers[static_cast<std::size_t>(i)].name == n) return i;
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    return ValidLayer(layer) ? layers_[static_cast<std::size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (ValidLayer(layer)) layers_[static_cast<std::size_t>(layer)].weight = Clamp01(weight);
}

// Returns null for a negative or too large index, so callers can pass a layer's next state without
// first asking whether there is one. The pointer leads into the controller and must not be kept
// after the controller is replaced.
const AnimatorState* Animator::StateAt(int layer, int state) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return nullptr;
    const auto& states = controller_->layers[static_cast<std::size_t>(layer)].states;
    return state >= 0 && state < static_cast<int>(states.size()) ? &states[static_cast<std::size_t>(state)]
                                                                 : nullptr;
}

// Doesn't check the layer or the controller; callers must have done so, as Resolve and
// TryTransition do.
int Animator::FindState(int layer, std::string_view n) const {
    const auto& states = controller_->layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Turns a state name into indices. Layer -1 searches from the base layer upwards and writes the
// layer found back to the caller. The outputs are meant for use only when the result is true.
bool Animator::Resolve(std::string_view stateName, int& layer, int& state) const {
    if (!controller_) {
        WarnOnce("controller", "Animator on '" + name() + "' has no controller.");
        return false;
    }
    if (layer == -1) {
        for (int l = 0; l < layerCount(); ++l) {
            if ((state = FindState(l, stateName)) >= 0) {
                layer = l;
                return true;
            }
        }
    } else if (ValidLayer(layer)) {
        if ((state = FindState(layer, stateName)) >= 0) return true;
    } else {
        // ValidLayer has already warned about the layer, so this skips the message about a missing
        // state.
        return false;
    }
    WarnOnce("state:" + std::string(stateName),
             "Animator on '" + name() + "': state '" + std::string(stateName) + "' could not be found.");
    return false;
}

// Switches at once and cancels any transition on the layer. Negative infinity as the time means to
// carry on: the state already current keeps its time, and a different one starts at 0. Any other
// value is taken as the normalized start time.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int state = -1;
    if (!Resolve(stateName, layer, state)) return;
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    bool keep = std::isinf(normalizedTime) && normalizedTime < 0;
    // This has to come before run.state is overwritten, since it compares the old state with the
    // new.
    run.time = keep ? (run.state == state ? run.time : 0.0f) : normalizedTime;
    run.next = -1;
    run.state = state;
}

void Animator::CrossFade(std::string_view stateName, float seconds, int layer, float offset) {
    int state = -1;
    if (!Resolve(stateName, layer, state)) return;
    bool keep = std::isinf(offset) && offset < 0;
    // Written as a negation so that NaN counts as no fade too. By now Resolve has replaced layer
    // -1 with the layer found, so Play switches the right one.
    if (!(seconds > 0)) {
        Play(stateName, layer, keep ? kKeepTime : offset);
        return;
    }
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    // Repeating the same request every frame must not restart the fade. With the keep value,
    // nothing happens if the layer rests in the state or is already fading to it; an explicit
    // offset always starts again.
    if (keep && ((run.next < 0 && run.state == state) || run.next == state)) return;
    // The current state remains the source until Advance finishes the fade. A fade started during
    // another one replaces its target and restarts the clock.
    run.next = state;
    run.nextTime = keep ? 0.0f : offset;
    run.elapsed = 0;
    run.duration = seconds;
}

AnimatorStateInfo Animator::Info(int layer, int state, float time) const {
    AnimatorStateInfo info;
    if (const AnimatorState* s = StateAt(layer, state)) {
        info.name = s->name;
        // A state without a clip of its own reports its own name as the clip, and SpriteAnimator
        // then searches for that name.
        info.clip = s->clip.empty() ? s->name : s->clip;
        info.normalizedTime = time;
        info.length = s->length;
        info.speed = s->speed;
        info.loop = s->loop;
    }
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer)) return {};
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    return Info(layer, run.state, run.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer)) return {};
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    return run.next < 0 ? AnimatorStateInfo{} : Info(layer, run.next, run.nextTime);
}

std::string Animator::GetCurrentStateName(int layer) const {
    return GetCurrentAnimatorStateInfo(layer).name;
}
std::string Animator::GetCurrentClipName(int layer) const {
    return GetCurrentAnimatorStateInfo(layer).clip;
}

// During a transition the state being left still counts as the current one. An empty name never
// matches, so a layer without a state isn't mistaken for being in one.
bool Animator::IsInState(std::string_view stateName, int layer) const {
    return GetCurrentAnimatorStateInfo(layer).IsName(stateName) && !stateName.empty();
}

bool Animator::IsInTransition(int layer) const {
    return ValidLayer(layer) && layers_[static_cast<std::size_t>(layer)].next >= 0;
}

// ---- Animator: advancing ----

bool Animator::Holds(const AnimatorCondition& c) const {
    // A condition on a missing parameter fails, so its transition can't be taken.
    int i = Find(c.parameter);
    if (i < 0) {
        WarnOnce("param:" + c.parameter,
                 "Animator on '" + name() + "': a transition uses missing parameter '" + c.parameter + "'.");
        return false;
    }
    const auto& p = parameters_[static_cast<std::size_t>(i)];
    const Value& v = values_[static_cast<std::size_t>(i)];
    // Mode and type must fit: If and IfNot need a Bool or Trigger, Greater and Less a number, and
    // the equality modes an Int. Any other pairing is false, so IfNot on a Float fails too rather
    // than passing.
    bool boolean =
        p.type == AnimatorControllerParameterType::Bool || p.type == AnimatorControllerParameterType::Trigger;
    float number = p.type == AnimatorControllerParameterType::Int ? static_cast<float>(v.i) : v.f;
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return boolean && v.b;
        case AnimatorConditionMode::IfNot:
            return boolean && !v.b;
        case AnimatorConditionMode::Greater:
            return !boolean && number > c.threshold;
        case AnimatorConditionMode::Less:
            return !boolean && number < c.threshold;
        case AnimatorConditionMode::Equals:
            // The threshold is stored as a float and is rounded to the nearest integer before
            // comparing: 2.6 matches 3.
            return p.type == AnimatorControllerParameterType::Int &&
                   v.i == static_cast<int>(std::lround(c.threshold));
        case AnimatorConditionMode::NotEqual:
            return p.type == AnimatorControllerParameterType::Int &&
                   v.i != static_cast<int>(std::lround(c.threshold));
    }
    return false;
}

// Takes at most one transition per call. Those from any state go first, then those of the current
// state, each in listed order, so earlier entries have priority. If a destination is missing, the
// search goes on with the next candidate.
bool Animator::TryTransition(int layer, float previousTime) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    const AnimatorControllerLayer& def = controller_->layers[static_cast<std::size_t>(layer)];
    const AnimatorState* current = StateAt(layer, run.state);
    if (!current) return false;

    auto holds = [&](const AnimatorStateTransition& t, bool fromAnyState) {
        // A transition with neither exit time nor conditions would fire on every step, so it
        // counts as never ready.
        if (!t.hasExitTime && t.conditions.empty()) return false;
        // Without this, a condition that stays true would restart the state it has just entered on
        // each step.
        if (fromAnyState && !t.canTransitionToSelf && t.destinationState == current->name) return false;
        if (t.hasExitTime && !ExitTimeReached(*current, previousTime, run.time, t.exitTime)) return false;
        // With an empty list all_of is true, so the exit time alone is enough.
        return std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) { return Holds(c); });
    };
    auto take = [&](const AnimatorStateTransition& t) {
        // The destination is found before any trigger is cleared, so a transition that can't be
        // taken doesn't use them up.
        int destination = FindState(layer, t.destinationState);
        if (destination < 0) {
            WarnOnce(
                "state:" + t.destinationState,
                "Animator on '" + name() + "': transition to missing state '" + t.destinationState + "'.");
            return false;
        }
        // The transition uses up the triggers it tested.
        for (const auto& c : t.conditions) {
            // Values are shared by all layers and Advance goes through the layers in order, so a
            // trigger cleared here is no longer set for the layers after this one.
            int i = Find(c.parameter);
            if (i >= 0 &&
                parameters_[static_cast<std::size_t>(i)].type == AnimatorControllerParameterType::Trigger)
                values_[static_cast<std::size_t>(i)].b = false;
        }
        // A transition without duration switches now; otherwise the target is only noted and
        // Advance completes it. The offset is a normalized start time in both cases.
        if (t.duration > 0) {
            run.next = destination;
            run.nextTime = t.offset;
            run.elapsed = 0;
            run.duration = t.duration;
        } else {
            run.state = destination;
            run.time = t.offset;
        }
        return true;
    };
    for (const auto& t : def.anyStateTransitions)
        if (holds(t, true) && take(t)) return true;
    for (const auto& t : current->transitions)
        if (holds(t, false) && take(t)) return true;
    return false;
}

void Animator::Advance(float seconds) {
    if (!controller_) return;
    float scaled = seconds * speed;
    for (int l = 0; l < layerCount(); ++l) {
        LayerRun& run = layers_[static_cast<std::size_t>(l)];
        const AnimatorState* current = StateAt(l, run.state);
        if (!current) continue;
        // While a transition runs both states move on, and no other transition is tested, so one
        // from the controller can't be interrupted by another; Play and CrossFade still can.
        if (const AnimatorState* next = StateAt(l, run.next)) {
            run.time = AdvanceTime(*current, run.time, scaled);
            run.nextTime = AdvanceTime(*next, run.nextTime, scaled);
            // The absolute value lets a transition finish under negative speed as well; at speed 0
            // it stands still. With a duration of 0.25 and steps of 0.1 it ends on the third step.
            run.elapsed += std::fabs(scaled);
            if (run.elapsed >= run.duration) {
                run.state = run.next;
                // The target keeps the time it gained during the fade, so it doesn't jump back.
                // Its own transitions are first tested on the next step.
                run.time = run.nextTime;
                run.next = -1;
            }
            continue;
        }
        // TryTransition needs the time from before this step to see which exit points the step
        // crossed.
        float before = run.time;
        run.time = AdvanceTime(*current, before, scaled);
        TryTransition(l, before);
    }
}

// This and FixedUpdate divide the modes between them, so an animator is advanced by one of the two
// and never both. Running late lets parameters set in this frame's Update take effect in the same
// frame.
void Animator::LateUpdate() {
    if (updateMode == AnimatorUpdateMode::AnimatePhysics) return;
    const Time& t = world().time();
    Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void Animator::FixedUpdate() {
    if (updateMode == AnimatorUpdateMode::AnimatePhysics) Advance(world().time().fixedDeltaTime);
}

// ---- SpriteAnimation / SpriteAnimator ----

SpriteAnimation SpriteAnimation::FromIndices(std::string name, const std::vector<int>& indices, float fps,
                                             bool loop) {
    SpriteAnimation a;
    a.name = std::move(name);
    for (int i : indices) a.frames.push_back({i, {}});
    a.framesPerSecond = fps;
    a.loop = loop;
    return a;
}

int SpriteAnimator::FindAnimation(std::string_view n) const {
    for (std::size_t i = 0; i < animations.size(); ++i)
        if (animations[i].name == n) return static_cast<int>(i);
    return -1;
}

// Starts from the given frame even if the animation is already playing. An unknown name returns
// false and leaves the running animation alone.
bool SpriteAnimator::Play(std::string_view n, int startFrame) {
    int index = FindAnimation(n);
    if (index < 0) {
        if (warned_.insert(std::string(n)).second)
            LogWarning("SpriteAnimator on '" + name() + "': no animation named '" + std::string(n) + "'.");
        return false;
    }
    const SpriteAnimation& a = animations[static_cast<std::size_t>(index)];
    int count = static_cast<int>(a.frames.size());
    current_ = index;
    frame_ = count > 0 ? std::clamp(startFrame, 0, count - 1) : 0;
    // The clock is set to match the frame, or the next Advance would jump back to the beginning:
    // frame 3 at 12 frames per second starts at 0.25 seconds.
    time_ = a.framesPerSecond > 0 ? static_cast<float>(frame_) / a.framesPerSecond : 0;
    // An animation without frames becomes current and the call succeeds, but nothing plays.
    playing_ = count > 0;
    return true;
}

void SpriteAnimator::Stop() {
    playing_ = false;
}

// Returns true when the animator decides what is shown, even if no animation matches its clip;
// animation is then -1. When it returns false the arguments are untouched, so callers fill them
// with their own playback values first.
bool SpriteAnimator::Followed(int& animation, int& frame) const {
    if (!followAnimator) return false;
    const Animator* animator = object()->GetComponent<Animator>();
    if (!animator || !animator->runtimeAnimatorController() || animator->layerCount() == 0) return false;
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    animation = FindAnimation(info.clip);
    frame = 0;
    if (animation < 0) return true;  // following, but this clip has no frames here
    const SpriteAnimation& a = animations[static_cast<std::size_t>(animation)];
    int count = static_cast<int>(a.frames.size());
    if (count == 0) return true;
    float t = info.normalizedTime;
    // Whether the time wraps depends on the sprite animation, not on the animator's state. With 4
    // frames and time 1.5, a looping one has phase 0.5 and shows frame 2, while the other is held
    // at 1, which would be frame 4 and is limited to 3.
    float phase = a.loop ? t - std::floor(t) : Clamp01(t);
    frame =
        std::min(count - 1, static_cast<int>(std::floor(phase * static_cast<float>(count) + kFrameSlack)));
    return true;
}

const SpriteAnimation* SpriteAnimator::currentAnimation() const {
    int animation = current_, frame = 0;
    Followed(animation, frame);
    return animation >= 0 && animation < static_cast<int>(animations.size())
               ? &animations[static_cast<std::size_t>(animation)]
               : nullptr;
}

int SpriteAnimator::currentFrame() const {
    int animation = current_, frame = frame_;
    if (Followed(animation, frame)) return frame;
    return currentAnimation() ? frame_ : 0;
}

const SpriteFrame* SpriteAnimator::currentSpriteFrame() const {
    const SpriteAnimation* a = currentAnimation();
    if (!a || a->frames.empty()) return nullptr;
    // The stored frame may date from before the frame list was changed, so it is limited again
    // before indexing.
    int frame = std::clamp(currentFrame(), 0, static_cast<int>(a->frames.size()) - 1);
    return &a->frames[static_cast<std::size_t>(frame)];
}

bool SpriteAnimator::isPlaying() const {
    int animation = -1, frame = 0;
    // While following, this only tells whether the clip has an animation here; it stays true after
    // a non-looping one has reached its last frame.
    if (Followed(animation, frame)) return animation >= 0;
    return playing_;
}

void SpriteAnimator::Advance(float seconds) {
    if (!playing_ || current_ < 0 || current_ >= static_cast<int>(animations.size())) return;
    const SpriteAnimation& a = animations[static_cast<std::size_t>(current_)];
    int count = static_cast<int>(a.frames.size());
    if (count == 0 || a.framesPerSecond <= 0) return;
    // Negative speed runs backwards but stops at time 0, even for a looping animation.
    time_ = std::max(0.0f, time_ + seconds * speed);
    // Whole frames elapsed, decided once so that wrapping and the frame index agree.
    int elapsed = static_cast<int>(std::floor(time_ * a.framesPerSecond + kFrameSlack));
    if (a.loop) {
        // With 4 frames at 10 per second and time 0.95, nine frames have passed: two loops are
        // taken off, leaving 0.15, and frame 1 is shown. The slack can count a loop slightly
        // early, so the subtraction is held at 0.
        int loops = elapsed / count;
        if (loops > 0) time_ = std::max(0.0f, time_ - static_cast<float>(loops) * a.length());
        frame_ = elapsed % count;
    } else if (elapsed >= count) {
        // A finished animation keeps showing its last frame with the clock at its end, and needs
        // another Play to run again.
        time_ = a.length();
        frame_ = count - 1;
        playing_ = false;
    } else {
        frame_ = elapsed;
    }
}

void SpriteAnimator::Start() {
    // An animation already chosen by an earlier Play call is kept; the default fills in only when
    // there is none.
    if (!defaultAnimation.empty() && current_ < 0) Play(defaultAnimation);
}

void SpriteAnimator::Update() {
    const Time& t = world().time();
    // The own clock keeps running while an animator is followed, so when following ends the
    // display returns to wherever it has got to.
    Advance(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

}  // namespace engine
