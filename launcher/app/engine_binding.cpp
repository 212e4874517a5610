#include "app/engine_binding.h"

#include <cstring>
#include <utility>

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
  LoadedModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!module) return false;
  const auto gameStart = Bind<GameStartFn>(module.get(), "GameStart");
  // Without ReGameStart the engine could never be handed the account: it is
  // not started and not kept, so the sign-in page stays in use instead of a
  // progress view that would never move.
  const auto reGameStart = Bind<ReGameStartFn>(module.get(), "ReGameStart");
  if (gameStart == nullptr || reGameStart == nullptr) return false;
  module_ = std::move(module);
  reGameStart_ = reGameStart;
  if (window != nullptr) gameStart(window, "");
  gameStop_ = Bind<GameStopFn>(module_.get(), "GameStop");
  msgHandle_ = Bind<MsgHandleFn>(module_.get(), "MsgHandle");
  getDesc_ = Bind<GetDescFn>(module_.get(), "GetDescAndLoadstep");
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
  if (!module_) return;
  if (gameStop_ != nullptr) gameStop_();
  module_.reset();
  gameStop_ = nullptr;
  msgHandle_ = nullptr;
  getDesc_ = nullptr;
  reGameStart_ = nullptr;
}
