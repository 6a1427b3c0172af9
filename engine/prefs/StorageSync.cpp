#include "engine/prefs/StorageSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

// The page's script (engine/app/web/page.js) mounts the storage at start-up
// and keeps the copies in order; these only ask it.
EM_JS(void, underfoot_storage_written, (), {
  if (Module.underfootStorage) Module.underfootStorage.sync("commit");
});
EM_JS(char*, underfoot_storage_problem, (), {
  const problem = Module.underfootStorage ? Module.underfootStorage.problem : "";
  if (!problem) return 0;
  const size = lengthBytesUTF8(problem) + 1;
  const p = _malloc(size);
  stringToUTF8(problem, p, size);
  return p;
});
#endif

namespace engine::StorageSync {

#ifdef __EMSCRIPTEN__
void Written() { underfoot_storage_written(); }
std::string Problem() {
  char* p = underfoot_storage_problem();
  if (!p) return {};
  std::string s = p;
  std::free(p);
  return s;
}
#else
void Written() {}
std::string Problem() { return {}; }
#endif

}  // namespace engine::StorageSync
