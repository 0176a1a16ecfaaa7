/*
 * Logs a text at the chosen severity. AssignValues replaces the tokens and keeps the outcome,
 * which Run then logs, so a changed commentText shows only after the next AssignValues.
 */
#include "fw/actions/steps/flow/action_comment.h"

#include "fw/actions/action_list.h"

namespace fw {

ActionComment::ActionComment() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionComment::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("commentText", commentText);
    v.Field("acLogType", acLogType);
}

void ActionComment::AssignValues(std::vector<ActionParameter>* parameters) {
    convertedText_ = commentText.empty() ? std::string() : TextTokens::Convert(commentText, parameters);
}

float ActionComment::Run() {
    // Tests the converted text, so a comment whose tokens all turn into nothing logs nothing
    // either.
    if (convertedText_.empty()) return 0;
    const engine::Object* context = parentList_ ? parentList_->object() : nullptr;
    switch (acLogType) {
        // With No the step stays silent even when it has a text.
        case ACLogType::No:
            break;
        case ACLogType::AsInfo:
            Log(convertedText_, context);
            break;
        case ACLogType::AsWarning:
            LogWarning(convertedText_, context);
            break;
        case ACLogType::AsError:
            LogError(convertedText_, context);
            break;
    }
    return 0;
}

}  // namespace fw
