/*
 * Prints an object tree depth first. Each object's line comes first, then its members indented two
 * more spaces, then its children one level deeper.
 */
#include "tools/resscript-tool/tree_printer.h"

#include <string>

#include "resscript/res_interfaces.h"

void PrintTree(IResObject* object, int depth, std::ostream& out) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  out << indent << object->GetName();
  // The type suffix appears only for a non-empty type name, giving for example "a:rec #3".
  if (*object->GetTypeName()) out << ":" << object->GetTypeName();
  out << " #" << object->GetID() << "\n";
  for (int i = 0; i < object->GetMemberCount(); ++i)
    out << indent << "  " << object->GetMemberName(i) << " = " << object->GetMemberValue(i) << "\n";
  for (int i = 0; i < object->GetChildCount(); ++i) {
    // Null children are skipped rather than printed.
    if (IResObject* child = object->GetChild(i)) PrintTree(child, depth + 1, out);
  }
}
