// RememberTransform: keeps where an object is, what it hangs under and whether it exists at all.
//
// Its records (TransformData) are kept apart from the other remembered components' because level
// storage uses them to decide which objects of a scene survive (saveScenePresence) and which were
// made at run time from a template and must be made again (see level_storage.h).
#pragma once

#include "fw/content/constant_id.h"
#include "fw/content/enum_table.h"
#include "fw/persistence/level_records.h"

namespace fw {

enum class GlobalLocal { Global = 0, Local = 1 };
FW_ENUM(GlobalLocal, Global, Local)

class RememberTransform : public ConstantID {
  public:
    bool saveParent = false;
    // The object's presence is remembered: it is deleted when its records say it was, and made again
    // from its template when it was made at run time.
    bool saveScenePresence = false;
    // The constant ID of the template this object was made from (0: none).
    int linkedTemplateID = 0;
    GlobalLocal transformSpace = GlobalLocal::Global;
    bool savePrevented = false;

    bool SavePrevented() const { return savePrevented; }
    void SetSavePrevented(bool value) { savePrevented = value; }

    void VisitFields(FieldVisitor& v) override;

    TransformData SaveTransformData() const;
    // Re-parents the object as saved, then sets its position, rotation and scale in the saved space.
    // A record that carries savePrevented is adopted and not applied.
    void LoadTransformData(const TransformData& data);
    // Called on an object just made from this template while playing: the object's ID components
    // take a new block of run-time IDs (the object the first, each child object the next), and the
    // template's ID is kept as linkedTemplateID.
    void OnSpawn();
    // Gives the ID components of `root` and its children the IDs of the block that starts at
    // `firstID`: the root's components take `firstID`, the n-th descendant object (depth first)
    // `firstID` - n.
    static void AssignIDBlock(engine::Object& root, int firstID);
};

}  // namespace fw
