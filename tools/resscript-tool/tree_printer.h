#pragma once
#include <ostream>

class IResObject;

// Prints an object, its members and its children, indented by depth.
void PrintTree(IResObject* object, int depth, std::ostream& out);
