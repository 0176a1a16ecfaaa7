// LinkVariableToAnimator: keeps one component variable and the animator parameter of the same name
// in step. It sits on an object with a Variables component and an Animator; the variable (Boolean,
// Integer or Float, linked to "Custom Script") is read from the animator whenever it is downloaded
// and written to it whenever it is uploaded.
#pragma once

#include <string>

#include "engine/animator.h"
#include "engine/component.h"
#include "fw/content/fields.h"
#include "fw/content/scene_ref.h"
#include "fw/core/event.h"
#include "fw/variables/variables.h"

namespace fw {

class LinkVariableToAnimator : public engine::Component, public Authored {
  public:
    // The label of the variable, and the name of the animator parameter.
    std::string sharedVariableName;
    // Found on this object when not set.
    SceneRef<Variables> variables;
    SceneRef<engine::Animator> animator;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnDownload(GVar* variable, Variables* owner);
    void OnUpload(GVar* variable, Variables* owner);
    bool IsLinked(const GVar* variable, const Variables* owner) const;

    Subscription download_;
    Subscription upload_;
};

}  // namespace fw
