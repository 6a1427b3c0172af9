#pragma once
// Where the preference store's file lives beyond the program. On the desktop
// a commit is on disk when it returns, and there is nothing more to do. In a
// browser page the file lives in memory and is copied to the browser's
// storage (IndexedDB): the copy is asynchronous, so each commit starts one at
// once (a commit during a copy starts another when it ends), and a page that is
// hidden or closed starts a last one. A write is durable once the browser has
// confirmed its copy, normally within a frame or two.
#include <string>

namespace engine::StorageSync {

/// A commit of the store just returned: a page starts copying it to storage.
void Written();
/// Why the browser refused its storage (private mode, storage switched off);
/// empty when progress is kept, and always on the desktop.
std::string Problem();

}  // namespace engine::StorageSync
