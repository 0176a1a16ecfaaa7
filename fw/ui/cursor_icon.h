// CursorIcon: one of the cursor manager's cursor icons (the icons of interactions such as "Look at"
// or "Use"), a CursorIconBase with an ID and a label that can be translated.
//
// Copies (copy construction and assignment) take every authored field, id and lineID included, but
// start their own animation and caches: a copy does not share the original's frame position.
#pragma once

#include <string>
#include <vector>

#include "fw/content/fields.h"
#include "fw/ui/cursor_icon_base.h"

namespace fw {

// The translation-export kind of a cursor icon's label.
inline constexpr int kCursorIconTextType = 4;

class CursorIcon : public CursorIconBase {
  public:
    bool dontCycle = false;  // skipped when the player cycles through the cursors
    std::string label;
    int lineID = -1;  // translation line
    int id = 0;

    // ID 0, label "Icon 1", drawn at 0.04 of the screen width.
    CursorIcon();
    // The lowest ID from 0 up that is not in `idArray` (in any order), labelled "Icon " + (id + 1).
    explicit CursorIcon(const std::vector<int>& idArray);
    CursorIcon(const CursorIcon& icon);
    CursorIcon& operator=(const CursorIcon& icon);
    CursorIcon(CursorIcon&&) = default;
    CursorIcon& operator=(CursorIcon&&) = default;
    ~CursorIcon() override = default;

    void VisitFields(FieldVisitor& v);

    // The label with its text tokens replaced, for `languageNumber` (0 the original language).
    std::string GetLabel(int languageNumber = 0) const;
    // The input button that selects this icon: "Icon_" + the label without its spaces, or "Icon_" +
    // the ID when the label has nothing but spaces.
    std::string GetButtonName() const;
    // Copies the label, ID and dontCycle (and lineID when `includeTranslation`) and the base look.
    void Copy(const CursorIcon& icon, bool includeTranslation);

    // ---- Translation export ----
    const std::string& GetTranslatableString() const { return label; }
    int GetTranslationID() const { return lineID; }
    int GetTranslationType() const { return kCursorIconTextType; }

    std::string DescribeForLog() const override;
};

}  // namespace fw
