#pragma once
// Loads scenes by name. A load asked for during a frame happens at the start of
// the next frame. Only names the scene source knows can be loaded; an unknown
// name is reported and the game stays where it is.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

/// A scene read and checked completely, ready to be built without failing.
class PreparedScene {
 public:
  virtual ~PreparedScene() = default;
  virtual void Build(Scene& scene) = 0;
  /// The files the scene was read from (for watching them); none by default.
  virtual std::vector<std::string> SourceFiles() const { return {}; }
};

/// Where scenes come from (the data loader's manifest).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual bool HasScene(const std::string& name) const = 0;
  /// Reads and checks the scene; nullptr with `error` set when anything is wrong.
  virtual std::unique_ptr<PreparedScene> Prepare(const std::string& name, std::string& error) = 0;
};

class SceneManager {
 public:
  explicit SceneManager(Scene& scene);
  ~SceneManager();

  /// The manager of the running game.
  static SceneManager* Current();

  /// Asks for `name` to be loaded at the start of the next frame.
  /// Static form for game code: SceneManager::LoadScene("World 01").
  static bool LoadScene(const std::string& name);
  /// Name of the active scene.
  static std::string GetActiveSceneName();

  bool Request(const std::string& name);
  /// Loads at once (start-up and tests); false when the scene cannot be loaded.
  bool LoadNow(const std::string& name);
  /// Replaces the current scene with one already prepared (a reload that has
  /// read and checked its files before giving up the running scene).
  void LoadPrepared(const std::string& name, PreparedScene& prepared);
  /// Runs a pending load, if any (frame step 1).
  void ProcessPending();
  bool HasPending() const { return !pending_.empty(); }

  void SetSource(SceneSource* source) { source_ = source; }
  SceneSource* source() const { return source_; }
  /// Called after each successful load with the new scene's name.
  std::vector<std::function<void(const std::string&)>> onLoaded;

  /// The files the current scene was read from (PreparedScene::SourceFiles).
  const std::vector<std::string>& sourceFiles() const { return sourceFiles_; }
  /// Counts the loads done; a watcher compares it to notice a new scene.
  unsigned long long loadCount() const { return loadCount_; }

 private:
  Scene& scene_;
  SceneSource* source_ = nullptr;
  std::string pending_;
  std::vector<std::string> sourceFiles_;
  unsigned long long loadCount_ = 0;
};

}  // namespace engine
