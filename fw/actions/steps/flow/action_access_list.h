// ActionAccessList ("Work with list"): one of the game's own steps. Works on a list of texts kept in
// a String variable (items separated by ","): adds, replaces or removes an item, reads an item, an
// item's position or the number of items into another variable, shuffles or sorts the list.
//
// A position that is not a whole number, or lies outside the list, is warned about and changes
// nothing (neither the list nor the result variable).
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/variables/steps/action_var_list_set.h"
#include "fw/variables/variable_enums.h"

namespace fw {

class GVar;

// Where the result variable lives. Numbered the other way round from TypeVar.
enum class TypeVarToSet { local = 0, global = 1 };
FW_ENUM(TypeVarToSet, local, global)

enum class AccessListChangeType {
    add = 0,
    replace = 1,
    remove = 2,
    getItem = 3,
    getPosOfItem = 4,
    getNumberOfItems = 5,
    shuffle = 6,
    sortAsc = 7,
    sortDesc = 8
};
FW_ENUM(AccessListChangeType, add, replace, remove, getItem, getPosOfItem, getNumberOfItems, shuffle, sortAsc,
        sortDesc)

class ActionAccessList : public Action {
  public:
    ActionAccessList();
    FW_ACTION_CLONE(ActionAccessList)

    int listVarID = 0;
    TypeVar typeVar = TypeVar::global;
    AccessListChangeType changeType = AccessListChangeType::add;
    // The position, as text with tokens.
    std::string myPos;
    // The item to add, put in place or look for, as text with tokens.
    std::string newValue;
    int idVarToSet = 0;
    TypeVarToSet typeVarToSet = TypeVarToSet::local;
    // The position read from myPos by the last run.
    int pos = 0;

    ActionCategory Category() const override { return ActionCategory::Variable; }
    std::string Title() const override { return "Work with list"; }
    std::string Description() const override { return "Add-insert etc. element to fake list."; }

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    // Writes a result into the variable idVarToSet, which must be of type `type`.
    GVar* ResultVariable(VariableType type) const;

    ActionList* parentList_ = nullptr;
    std::string runtimePos_;
    std::string runtimeValue_;
};

}  // namespace fw
