#pragma once
// Archive entries that name one of the engine's own files (own_file_alias.h,
// by name or by the short name of the file present) are not extracted: a release never changes the engine's
// state, its settings or the key it checks releases with.
#include <string>

namespace archive {

// True (and a Launch.log line naming the entry) when the entry is one of the
// engine's own files and is to be skipped.
bool SkipsEngineOwnFile(const std::wstring& name, const std::string& shownName);

}  // namespace archive
