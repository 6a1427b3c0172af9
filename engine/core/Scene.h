#pragma once
// Scene: owns every entity and component of the running game, runs the hooks
// in scene order and keeps the timed sequences. Systems (physics, animation,
// rendering, audio) plug in as SceneSystems.
//
// Destruction is deferred: Destroy() marks; the objects stay found and usable
// until the end of the frame, then OnDestroy() runs and they are gone (links to
// them read as absent). Structural changes requested while hooks or reports run
// are safe: iterations work on snapshots.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <algorithm>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Entity.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace engine {

class Scene;

/// Extension point for the runtime's subsystems. Hooks run in the frame order
/// written at the top of Behaviour.h.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void OnComponentAttached(Component&) {}
  virtual void OnComponentDetached(Component&) {}
  /// Step 3, after FixedUpdate of every behaviour (physics steps and reports here).
  virtual void FixedStep(float dt) { (void)dt; }
  /// Step 4, after Update of every behaviour (animation advances here).
  virtual void PostUpdate(float dt) { (void)dt; }
  /// Step 6 (rendering and visibility).
  virtual void Render() {}
  /// Before the entities of a scene are cleared by a scene load.
  virtual void BeforeSceneClear() {}
  /// Lower runs first among systems.
  virtual int Order() const { return 0; }
};

/// A template name used as a field: `Prefab coinPrefab;` then `scene().Instantiate(coinPrefab, pos)`.
class Prefab final : public AssetHandle {
 public:
  Prefab() = default;
  explicit Prefab(std::string k) { key = std::move(k); }
  const char* Kind() const override { return "template"; }
  bool Resolve(std::string& error) override;
};

/// Where templates come from (the data loader provides it).
class TemplateProvider {
 public:
  virtual ~TemplateProvider() = default;
  virtual bool HasTemplate(std::string_view name) const = 0;
  /// Builds an instance of the template in `scene` (its Awake is deferred by the caller).
  virtual Entity* Build(Scene& scene, std::string_view name, Transform* parent, std::string& error) = 0;
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// Name of the scene currently loaded ("" before any load).
  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

  // ---- Creation ----
  Entity& CreateEntity(std::string name, Transform* parent = nullptr);
  /// Deep copy of an entity tree (its components and children); links between
  /// objects inside the tree point to the copies.
  Entity& Instantiate(const Entity& original, Transform* parent = nullptr);
  Entity& Instantiate(const Entity& original, Vec3 position, float rotation, Transform* parent = nullptr);
  /// An instance of a data template; nullptr (and an error in the log) if it does not exist.
  Entity* Instantiate(const Prefab& prefab, Vec3 position, float rotation = 0, Transform* parent = nullptr);
  Entity* InstantiateTemplate(std::string_view name, Vec3 position, float rotation = 0, Transform* parent = nullptr);

  // ---- Destruction ----
  void Destroy(Entity* entity);
  void Destroy(Entity* entity, float delaySeconds);
  void Destroy(Component* component);
  void DontDestroyOnLoad(Entity& entity);
  /// Removes everything but the entities that survive loads, at once (scene loads).
  void ClearForLoad();
  /// Removes everything at once.
  void Clear();

  // ---- Lookup (active entities only unless said otherwise) ----
  template <class T> T* FindObjectOfType() const {
    for (auto& e : entities_) {
      if (!e->activeInHierarchy()) continue;
      for (auto& c : e->components())
        if (auto* p = dynamic_cast<T*>(c.get())) return p;
    }
    return nullptr;
  }
  template <class T> std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (auto& e : entities_) {
      if (!e->activeInHierarchy()) continue;
      for (auto& c : e->components())
        if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    }
    return out;
  }
  /// Every component of type T (or derived from it), in scene order, those of
  /// inactive entities and disabled ones included (callers filter), up to the
  /// end of the frame that destroys it. The list is kept as components come and
  /// go, so systems that visit one kind each frame scan nothing; the first call
  /// for a type builds its list.
  template <class T> const std::vector<T*>& ComponentsOfType() const {
    for (auto& l : tracked_)
      if (l->type == typeid(T)) return static_cast<const TrackedList<T>&>(*l).items;
    auto list = std::make_unique<TrackedList<T>>();
    for (auto& e : entities_)
      for (auto& c : e->components())
        if (auto* p = dynamic_cast<T*>(c.get())) list->items.push_back(p);
    const std::vector<T*>& items = list->items;
    tracked_.push_back(std::move(list));
    return items;
  }
  Entity* FindWithTag(std::string_view tag) const;
  std::vector<Entity*> FindGameObjectsWithTag(std::string_view tag) const;
  /// By name, or by path "Parent/Child/Grandchild" starting at a root entity
  /// named "Parent" (or, failing that, at any entity of that name).
  Entity* Find(std::string_view nameOrPath) const;
  /// Every entity, in scene order (including inactive ones).
  const std::vector<std::unique_ptr<Entity>>& entities() const { return entities_; }
  std::vector<Entity*> RootEntities() const;

  // ---- Systems ----
  void AddSystem(std::unique_ptr<SceneSystem> system);
  template <class S> S* GetSystem() const {
    // Asked often (every physics query): the exact type is found without a cast search.
    for (auto& s : systems_)
      if (typeid(*s) == typeid(S)) return static_cast<S*>(s.get());
    for (auto& s : systems_)
      if (auto* p = dynamic_cast<S*>(s.get())) return p;
    return nullptr;
  }
  const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

  // ---- Templates ----
  void SetTemplateProvider(TemplateProvider* provider) { templates_ = provider; }
  TemplateProvider* templateProvider() const { return templates_; }

  // ---- Frame phases (called by the Runtime in frame order) ----
  void RunStarts();
  void RunFixedUpdate();
  void RunSystemsFixedStep(float dt);
  void RunUpdate();
  void RunSystemsPostUpdate(float dt);
  void RunSystemsRender();
  void ResumeSequences();
  void ResumeEndOfFrameSequences();
  void ProcessDestroys();

  /// Calls a hook of a behaviour, logging (not propagating) what it throws.
  template <class F>
  void Invoke(Behaviour& b, const char* hook, F&& f) {
    try {
      f();
    } catch (const std::exception& ex) {
      ReportHookError(b, hook, ex.what());
    } catch (...) {
      ReportHookError(b, hook, "unknown exception");
    }
  }
  void ReportHookError(Behaviour& b, const char* hook, const char* what);

  /// While a guard lives, Awake of new entities waits; when the last guard
  /// goes, the waiting entities are awoken in scene order.
  class DeferAwake {
   public:
    explicit DeferAwake(Scene& s) : s_(s) { ++s_.deferAwake_; }
    ~DeferAwake() { if (--s_.deferAwake_ == 0) s_.FlushAwake(); }
    DeferAwake(const DeferAwake&) = delete;
    DeferAwake& operator=(const DeferAwake&) = delete;
   private:
    Scene& s_;
  };
  /// A scene that only stores prototypes never awakes or runs anything.
  void SetPrototypeStore(bool v) { prototypeStore_ = v; }
  bool isPrototypeStore() const { return prototypeStore_; }

  // ---- Timed sequences ----
  CoroutineId StartCoroutine(Behaviour& owner, Co co);
  void StopCoroutine(CoroutineId id);
  void StopCoroutines(const Behaviour& owner);
  size_t sequenceCount() const { return tasks_.size(); }

  /// Behaviours in hook order.
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

 private:
  friend class Entity;
  friend class Behaviour;
  friend class Transform;
  struct Task {
    unsigned long long id;
    Behaviour* owner;
    std::shared_ptr<LifeBlock> ownerLife;
    Co::Handle handle;
    bool stopRequested = false;  // stopped while it was running: destroyed once it suspends
  };
  // A list of ComponentsOfType, sorted by the entity's scene order (components
  // of one entity in the order they were attached).
  struct TrackedListBase {
    explicit TrackedListBase(std::type_index t) : type(t) {}
    virtual ~TrackedListBase() = default;
    virtual void Attached(Component& c) = 0;
    virtual void Detached(Component& c) = 0;
    std::type_index type;
  };
  template <class T> struct TrackedList final : TrackedListBase {
    TrackedList() : TrackedListBase(typeid(T)) {}
    std::vector<T*> items;
    static bool Before(unsigned long long order, const T* x) { return order < x->entity().sceneOrder(); }
    void Attached(Component& c) override {
      auto* p = dynamic_cast<T*>(&c);
      if (!p) return;
      const unsigned long long order = c.entity().sceneOrder();
      if (items.empty() || !Before(order, items.back())) items.push_back(p);  // the usual case: the newest entity
      else items.insert(std::upper_bound(items.begin(), items.end(), order, Before), p);
    }
    void Detached(Component& c) override {
      auto* p = dynamic_cast<T*>(&c);
      if (!p) return;
      // Most often the newest goes first (projectiles, effects): search from the back.
      auto it = std::find(items.rbegin(), items.rend(), p);
      if (it != items.rend()) items.erase(std::next(it).base());
    }
  };
  void StopTask(Task& t);
  void DestroyTask(Task& t);
  void OnAttached(Component& c);
  void Awaken(Entity& e);
  void FlushAwake();
  void ActivationChanged(Entity& e);
  void MarkDestroy(Entity& e);
  void CallOnDestroy(Component& c);
  /// Tells the component and the systems that it goes and stops its sequences;
  /// returns it as a behaviour (nullptr if it is none).
  Behaviour* Detach(Component& c);
  void DeleteComponent(Entity& e, Component* c);
  void RunFrameHook(const char* hook, void (Behaviour::*fn)(), unsigned mask);
  Entity& CloneTree(const Entity& src, Transform* parent, std::vector<std::pair<Object*, Object*>>& remap);
  void ResumePass(bool endOfFrame);

  std::string name_;
  std::vector<std::unique_ptr<Entity>> entities_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Behaviour*> hookSnapshot_;  // buffer reused by RunFrameHook
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  mutable std::vector<std::unique_ptr<TrackedListBase>> tracked_;
  unsigned long long nextSceneOrder_ = 1;
  std::vector<Task> tasks_;
  unsigned long long nextTaskId_ = 1;
  unsigned long long runningTask_ = 0;
  struct DelayedDestroy {
    EntityRef entity;
    double at;
  };
  std::vector<DelayedDestroy> delayed_;
  std::vector<EntityRef> pendingAwake_;
  bool destroysPending_ = false;
  int deferAwake_ = 0;
  bool prototypeStore_ = false;
  TemplateProvider* templates_ = nullptr;
};

}  // namespace engine
