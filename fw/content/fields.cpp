/*
 * Switches on the kind to pick a fixed word, a declared name or one derived from the C++ type,
 * recursing through lists.
 */
#include "fw/content/fields.h"

#include "fw/content/type_name.h"

namespace fw {

std::string TypeDisplayName(const TypeInfo& type) {
    switch (type.kind) {
        case ValueKind::Bool:
            return "boolean";
        case ValueKind::Int:
            return "integer";
        case ValueKind::Float:
        case ValueKind::Double:
            return "number";
        case ValueKind::String:
            return "string";
        case ValueKind::Vector2:
            return "Vector2";
        case ValueKind::Vector3:
            return "Vector3";
        case ValueKind::Color:
            return "Color";
        case ValueKind::Rect:
            return "Rect";
        case ValueKind::Enum:
            return std::string(type.enumTable()->typeName);
        case ValueKind::List:
            // Recurses into the element type, so a vector of vectors of float reads "list of list
            // of number".
            return "list of " + TypeDisplayName(type.element());
        case ValueKind::Struct:
            // A declared content name wins over the C++ one: InputButtonDesc shows as
            // "InputButton".
            return type.contentName.empty() ? ShortTypeName(*type.cppType) : std::string(type.contentName);
        case ValueKind::Object:
            return ShortTypeName(*type.baseType);
        case ValueKind::Asset:
            return ShortTypeName(*type.assetType) + " asset";
        case ValueKind::SceneObject:
            return "constant ID of " + ShortTypeName(*type.targetType);
    }
    // Reached only when kind holds none of the values listed above.
    return "value";
}

}  // namespace fw
