/*
 * Adds an ID, a translatable label and a cycling flag to the base icon, which does the animation
 * and drawing. Copying goes through the base's Copy, so that authored fields are carried over and
 * cached frames are not.
 */
#include "fw/ui/cursor_icon.h"

#include <algorithm>

#include "fw/variables/gvar.h"
#include "fw/variables/text_tokens.h"

namespace fw {

namespace {

std::string DefaultLabel(int id) {
    return "Icon " + std::to_string(id + 1);
}

}  // namespace

CursorIcon::CursorIcon() : label(DefaultLabel(0)) {
    size = 0.04f;
}

// The label is set in the body because it is built from id, and id, declared after label, is
// initialised later.
CursorIcon::CursorIcon(const std::vector<int>& idArray) : id(AssignUniqueID(idArray, 0)) {
    label = DefaultLabel(id);
}

// The base starts out default rather than copied, leaving the assignment to bring over the
// authored fields alone.
CursorIcon::CursorIcon(const CursorIcon& icon) : CursorIconBase() {
    *this = icon;
}

CursorIcon& CursorIcon::operator=(const CursorIcon& icon) {
    if (this == &icon) return *this;
    CursorIconBase::Copy(icon);
    dontCycle = icon.dontCycle;
    label = icon.label;
    lineID = icon.lineID;
    id = icon.id;
    return *this;
}

void CursorIcon::VisitFields(FieldVisitor& v) {
    v.Field("dontCycle", dontCycle);
    v.Field("label", label);
    v.Field("lineID", lineID);
    v.Field("id", id);
    CursorIconBase::VisitFields(v);
}

std::string CursorIcon::GetLabel(int languageNumber) const {
    return AdvGame::ConvertTokens(label, languageNumber);
}

// "Look at" gives "Icon_Lookat"; a label of spaces with ID 3 gives "Icon_3".
std::string CursorIcon::GetButtonName() const {
    std::string name = label;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    if (name.empty()) name = std::to_string(id);
    return "Icon_" + name;
}

void CursorIcon::Copy(const CursorIcon& icon, bool includeTranslation) {
    label = icon.label;
    id = icon.id;
    dontCycle = icon.dontCycle;
    // Without the translation this icon keeps its own lineID.
    if (includeTranslation) lineID = icon.lineID;
    CursorIconBase::Copy(icon);
}

std::string CursorIcon::DescribeForLog() const {
    return "'" + label + "'";
}

}  // namespace fw
