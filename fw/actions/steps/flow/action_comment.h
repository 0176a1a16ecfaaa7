// ActionComment ("Comment"): logs a text for debugging, as information, a warning or an error, with
// its text tokens replaced (the list's parameters included).
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"

namespace fw {

enum class ACLogType { No = 0, AsInfo = 1, AsWarning = 2, AsError = 3 };
FW_ENUM(ACLogType, No, AsInfo, AsWarning, AsError)

class ActionComment : public Action {
  public:
    ActionComment();
    FW_ACTION_CLONE(ActionComment)

    std::string commentText;
    ACLogType acLogType = ACLogType::No;

    ActionCategory Category() const override { return ActionCategory::ActionList; }
    std::string Title() const override { return "Comment"; }
    std::string Description() const override { return "Prints a comment for debug purposes."; }

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    ActionList* parentList_ = nullptr;
    // commentText with its tokens replaced, when the step starts.
    std::string convertedText_;
};

}  // namespace fw
