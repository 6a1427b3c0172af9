#pragma once
// InputMapFile: reading and writing one key map file (data/input.json, the
// user's input.json). The game's start and the controls panel read a file
// through Read, so both see the same entries and refuse the same files: one
// that cannot be read, that is not JSON, that is nested deeper than the JSON
// limit or whose top level is not an object is unusable as a whole; otherwise
// its good entries count and each bad entry (and each unknown top-level
// section) is a problem, reported and left out.
//
// Write puts a table of entries in the format Read takes (and the README
// documents); reading the written file gives the same entries back.
#include <string>
#include <vector>

#include "engine/input/InputBindings.h"

namespace engine {

class InputMapFile {
 public:
  struct Contents {
    bool exists = false;  // there is something at the path
    bool usable = false;  // read and parsed: `entries` are the file's good entries
    InputBindings entries;  // only what the file names (no defaults)
    std::vector<std::string> problems;  // "FILE: buttons.Jump: what", or why it is unusable
    /// Nothing in the file was refused: written back, it is kept whole.
    bool clean() const { return usable && problems.empty(); }
  };

  static Contents Read(const std::string& path);
  /// The same for text already in memory (`name` is used in the problems).
  static Contents Parse(const std::string& text, const std::string& name);

  /// `entries` as the text of a key map file.
  static std::string Text(const InputBindings& entries);
  /// Writes `entries` to `path` as a whole: written beside it, read back and
  /// compared, then renamed over it, so a failed write leaves the old file.
  /// False with `error` ("PATH: why") when it cannot be written.
  static bool Write(const std::string& path, const InputBindings& entries, std::string& error);
  /// True when both tables hold the same entries.
  static bool Same(const InputBindings& a, const InputBindings& b);
};

}  // namespace engine
