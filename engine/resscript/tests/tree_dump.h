/*
 * Renders a resource object subtree as one line of text, recursing into each child, so a test can
 * compare a whole tree with one string.
 */
#pragma once
#include <string>

#include "resscript/res_interfaces.h"

namespace restest {

// A compact text of a subtree: name:type#id{member=value,...}[children...].
inline std::string Dump(IResObject* object) {
  std::string text = std::string(object->GetName());
  // The type is written only when its name is non-empty, so an untyped object reads name#id{...}.
  if (*object->GetTypeName()) text += std::string(":") + object->GetTypeName();
  text += "#" + std::to_string(object->GetID()) + "{";
  for (int i = 0; i < object->GetMemberCount(); ++i) {
    if (i) text += ",";
    text += std::string(object->GetMemberName(i)) + "=" + object->GetMemberValue(i);
  }
  text += "}";
  if (object->GetChildCount() > 0) {
    text += "[";
    for (int i = 0; i < object->GetChildCount(); ++i) {
      if (i) text += " ";
      IResObject* child = object->GetChild(i);
      // A null child prints as ? and its siblings still follow.
      text += child ? Dump(child) : "?";
    }
    text += "]";
  }
  return text;
}

}  // namespace restest
