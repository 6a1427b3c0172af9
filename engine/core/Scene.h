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
#include <map>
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
  /// After a component's `enabled` changed (attached components only).
  virtual void OnComponentEnabledChanged(Component&) {}
  /// After `entity` was activated, deactivated or re-parented: whether it and
  /// its descendants are active in the hierarchy may have changed.
  virtual void OnActivationChanged(Entity& entity) { (void)entity; }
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
  template <class T> const std::vector<T*>& ComponentsOfType() const { return Tracked<T>().items; }
  /// The same list narrowed to the live ones: enabled, on an entity active in
  /// the hierarchy (those marked for destruction stay until the end of the
  /// frame, as above). Kept as components are enabled or disabled and entities
  /// activated, deactivated or re-parented. Whatever enables, disables or
  /// activates something while a caller walks it changes it: walk a copy then.
  template <class T> const std::vector<T*>& LiveComponentsOfType() const { return Tracked<T>().live; }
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
  friend class EnabledFlag;
  struct Task {
    unsigned long long id;
    Behaviour* owner;
    std::shared_ptr<LifeBlock> ownerLife;
    Co::Handle handle;
    bool stopRequested = false;  // stopped while it was running: destroyed once it suspends
  };
  // The lists of ComponentsOfType and LiveComponentsOfType, sorted by the
  // entity's scene order, then by attachment (one entity's components in the
  // order they were attached). Each list has a bit that the components it holds
  // carry, so keeping it needs no type test after the component's attachment.
  static bool InSceneOrder(const Component* a, const Component* b) {
    const unsigned long long oa = a->entity_->sceneOrder(), ob = b->entity_->sceneOrder();
    return oa != ob ? oa < ob : a->attachSerial_ < b->attachSerial_;
  }
  static bool IsLive(const Component& c) { return c.enabled && c.entity_->activeInHierarchy(); }
  struct TrackedListBase {
    TrackedListBase(std::type_index t, unsigned long long b) : type(t), bit(b) {}
    virtual ~TrackedListBase() = default;
    virtual void Attached(Component& c) = 0;
    virtual void Detached(Component& c) = 0;
    /// The component's enabled flag or its entity's activity changed.
    virtual void LiveChanged(Component& c) = 0;
    /// Takes out at once what Detached left in while `deferred` was set.
    virtual void Sweep() = 0;
    std::type_index type;
    unsigned long long bit;  // 0 past the 64th list: those test the type instead
    // While many components go at once, Detached leaves them in the lists
    // (no longer attached) and Sweep takes them out in one pass.
    bool deferred = false;
    bool swept = true;
  };
  template <class T> struct TrackedList final : TrackedListBase {
    explicit TrackedList(unsigned long long b) : TrackedListBase(typeid(T), b) {}
    std::vector<T*> items;
    std::vector<T*> live;
    T* Holds(Component& c) const {
      if (bit) return (c.tracked_ & bit) ? static_cast<T*>(&c) : nullptr;
      return dynamic_cast<T*>(&c);
    }
    static void Insert(std::vector<T*>& v, T* p) {
      // The usual case is the newest component: it goes last.
      if (v.empty() || InSceneOrder(v.back(), p)) v.push_back(p);
      else v.insert(std::upper_bound(v.begin(), v.end(), p, InSceneOrder), p);
    }
    static bool Erase(std::vector<T*>& v, T* p) {
      auto it = std::lower_bound(v.begin(), v.end(), p, InSceneOrder);
      if (it == v.end() || *it != p) return false;
      v.erase(it);
      return true;
    }
    void Add(T* p) {
      p->tracked_ |= bit;
      items.push_back(p);
      if (IsLive(*p)) live.push_back(p);
    }
    void Attached(Component& c) override {
      auto* p = dynamic_cast<T*>(&c);
      if (!p) return;
      c.tracked_ |= bit;
      Insert(items, p);
      if (IsLive(c)) Insert(live, p);
    }
    void Detached(Component& c) override {
      T* p = Holds(c);
      if (!p) return;
      if (deferred) {
        c.tracked_ &= ~bit;
        swept = false;
        return;
      }
      if (!Erase(items, p)) return;
      Erase(live, p);
      c.tracked_ &= ~bit;
    }
    void Sweep() override {
      if (swept) return;
      swept = true;
      auto gone = [](const T* p) { return !p->attached_; };
      std::erase_if(items, gone);
      std::erase_if(live, gone);
    }
    void LiveChanged(Component& c) override {
      T* p = Holds(c);
      if (!p) return;
      if (IsLive(c)) {
        auto it = std::lower_bound(live.begin(), live.end(), p, InSceneOrder);
        if (it == live.end() || *it != p) live.insert(it, p);
      } else {
        Erase(live, p);
      }
    }
  };
  /// False when no tracked list holds the component (lists past the 64th have no bit: maybe).
  bool MayBeTracked(const Component& c) const { return c.tracked_ != 0 || tracked_.size() > 64; }
  template <class T> TrackedList<T>& Tracked() const {
    for (auto& l : tracked_)
      if (l->type == typeid(T)) return static_cast<TrackedList<T>&>(*l);
    const size_t n = tracked_.size();
    auto list = std::make_unique<TrackedList<T>>(n < 64 ? 1ull << n : 0ull);
    for (auto& e : entities_)
      for (auto& c : e->components())
        if (c->attached_)
          if (auto* p = dynamic_cast<T*>(c.get())) list->Add(p);
    TrackedList<T>& ref = *list;
    tracked_.push_back(std::move(list));
    return ref;
  }
  // Behaviours in hook order (ExecutionOrder, then attachment) that a frame
  // pass visits: those due to start (awoken, not started, enabled, entity
  // active in the hierarchy), and per frame hook the live ones (started,
  // enabled, entity active, class has the hook). A pass walks its list in
  // place; what the hooks it calls add or remove moves its cursor, so that a
  // behaviour whose turn has come or passed is not visited (again) and one
  // still ahead is visited if it is listed when its turn comes.
  static bool InHookOrder(const Behaviour* a, const Behaviour* b) {
    return a->executionOrder_ != b->executionOrder_ ? a->executionOrder_ < b->executionOrder_
                                                    : a->attachSerial_ < b->attachSerial_;
  }
  struct HookList {
    std::vector<Behaviour*> items;
    std::ptrdiff_t cursor = 0;          // while `running`: the last index at or before `current`
    const Behaviour* current = nullptr;  // the one being visited
    bool running = false;
    // While many behaviours go at once, Remove only marks the list, and Sweep
    // takes out in one pass those no longer listed (their bit cleared).
    bool deferred = false;
    bool swept = true;
    void Insert(Behaviour* b);
    void Remove(Behaviour* b);
    void Sweep(unsigned bit);
  };
  static constexpr unsigned DUE_TO_START = 4;  // Behaviour::listed_ bit of starts_
  /// Puts a behaviour in or out of the hook lists after one of their conditions changed.
  void UpdateHookLists(Behaviour& b);
  /// A component's enabled flag or its entity's activity changed.
  void LiveChanged(Component& c);
  void EnabledChanged(Component& c);
  void StopTask(Task& t);
  void DestroyTask(Task& t);
  /// Keeps the lists of tagged entities after `e`'s tag changed from `old`.
  void TagChanged(Entity& e, const std::string& old);
  static bool IsIndexedTag(std::string_view tag) { return tag != kUntagged; }
  static constexpr std::string_view kUntagged = "Untagged";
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
  /// Detaches every component of the doomed entities, many at once: the lists
  /// are closed up in one pass each instead of one search per component.
  bool DetachAll(const std::vector<Entity*>& doomed);
  void RunFrameHook(const char* hook, void (Behaviour::*fn)(), HookList& list);
  Entity& CloneTree(const Entity& src, Transform* parent, std::vector<std::pair<Object*, Object*>>& remap,
                    std::vector<Component*>& copies);
  void ResumePass(bool endOfFrame);

  std::string name_;
  std::vector<std::unique_ptr<Entity>> entities_;
  std::vector<Behaviour*> behaviours_;
  HookList starts_;  // due to start: awoken, not started, enabled, entity active
  HookList updates_, fixedUpdates_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  mutable std::vector<std::unique_ptr<TrackedListBase>> tracked_;
  unsigned long long nextSceneOrder_ = 1;
  unsigned long long nextAttachSerial_ = 1;
  // Per tag but the default "Untagged": the entities that carry it, in scene
  // order (those marked for destruction until they go), so a lookup by tag
  // visits only them.
  std::map<std::string, std::vector<Entity*>, std::less<>> tagged_;
  std::vector<Task> tasks_;
  unsigned long long nextTaskId_ = 1;
  unsigned long long runningTask_ = 0;
  struct DelayedDestroy {
    EntityRef entity;
    double at;
  };
  std::vector<DelayedDestroy> delayed_;
  std::vector<EntityRef> pendingAwake_;
  std::vector<Entity*> doomed_;  // ProcessDestroys' list of the entities going
  bool destroysPending_ = false;
  bool componentDestroysPending_ = false;  // a single component was marked since the last scan for them
  bool entityDestroysPending_ = false;     // an entity was marked since the last scan for them
  bool tearingDown_ = false;
  int deferAwake_ = 0;
  bool prototypeStore_ = false;
  TemplateProvider* templates_ = nullptr;
};

}  // namespace engine
