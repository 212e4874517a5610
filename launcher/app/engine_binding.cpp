#include "app/engine_binding.h"

#include <cstring>

#include "app/program_folder.h"

namespace {

// GetProcAddress gives a generic function pointer; bind it to its real type.
template <typename Fn>
Fn Bind(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::wstring PathBesideProgram(const wchar_t* name) { return ProgramFolder() + L"\\" + name; }

bool EngineBinding::Load(const std::wstring& path, HWND window) {
  Unload();
  // The full path: the library search order never gets to pick another file
  // of that name.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) return false;
  const auto gameStart = Bind<GameStartFn>(module, "GameStart");
  if (gameStart == nullptr) {
    FreeLibrary(module);
    return false;
  }
  module_ = module;
  if (window != nullptr) gameStart(window, "");
  gameStop_ = Bind<GameStopFn>(module_, "GameStop");
  msgHandle_ = Bind<MsgHandleFn>(module_, "MsgHandle");
  getDesc_ = Bind<GetDescFn>(module_, "GetDescAndLoadstep");
  reGameStart_ = Bind<ReGameStartFn>(module_, "ReGameStart");
  return true;
}

void EngineBinding::Handle(HWND window) const {
  if (msgHandle_ != nullptr) msgHandle_(window);
}

void EngineBinding::ReadProgress(Progress* progress) const {
  std::memset(progress->text, 0, sizeof(progress->text));
  progress->step = 0.0f;
  if (getDesc_ != nullptr) getDesc_(progress->text, &progress->step);
  // Whatever the engine wrote, the text ends inside the buffer.
  progress->text[kTextBufferSize - 1] = '\0';
}

bool EngineBinding::ReGameStart(const std::string& parameter) const {
  if (reGameStart_ == nullptr) return false;
  reGameStart_(parameter.c_str());
  return true;
}

void EngineBinding::Unload() {
  if (module_ == nullptr) return;
  if (gameStop_ != nullptr) gameStop_();
  FreeLibrary(module_);
  module_ = nullptr;
  gameStop_ = nullptr;
  msgHandle_ = nullptr;
  getDesc_ = nullptr;
  reGameStart_ = nullptr;
}
