/*
 * Detects saved files by comparing stamps index by index with files_: the present ones, the
 * previous poll's and the last accepted ones.
 */
#include "engine/app/FileWatch.h"

#include <sys/stat.h>

namespace engine {

FileWatch::Stamp FileWatch::StampOf(const std::string& path) {
  Stamp s;
  struct stat st {};
  // A missing file keeps the default stamp, so deleting or creating a watched file also counts as
  // a change.
  if (stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  s.size = static_cast<long long>(st.st_size);
  s.inode = static_cast<unsigned long long>(st.st_ino);
  return s;
}

std::vector<FileWatch::Stamp> FileWatch::StampAll() const {
  std::vector<Stamp> out;
  out.reserve(files_.size());
  for (const std::string& f : files_) out.push_back(StampOf(f));
  return out;
}

void FileWatch::Reset(std::vector<std::string> files, Clock::time_point now) {
  files_ = std::move(files);
  seen_ = StampAll();
  previous_ = seen_;
  lastPoll_ = now;
}

std::vector<std::string> FileWatch::Poll(Clock::time_point now) {
  if (files_.empty() || now - lastPoll_ < interval_) return {};
  lastPoll_ = now;
  std::vector<Stamp> current = StampAll();
  const bool steady = current == previous_;
  previous_ = current;
  // A save first seen at one poll differs from previous_ and is held back; if the next poll finds
  // equal stamps, it is reported. seen_ stays untouched, so reports repeat until Accept or Reset.
  if (!steady || current == seen_) return {};
  std::vector<std::string> changed;
  for (size_t i = 0; i < files_.size(); ++i)
    if (!(current[i] == seen_[i])) changed.push_back(files_[i]);
  return changed;
}

void FileWatch::Accept() { seen_ = previous_ = StampAll(); }

}  // namespace engine
