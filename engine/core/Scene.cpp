#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RequiredLinks.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Walks a tree in pre-order (scene order within the tree).
template <class F>
void ForTree(Entity& e, F&& f) {
  f(e);
  auto children = e.transform().children();  // copy: f may re-parent
  for (auto* c : children) ForTree(c->entity(), f);
}
// The same for an `f` that changes no parent links: no copies.
template <class F>
void ForTreeFixed(Entity& e, F&& f) {
  f(e);
  for (auto* c : e.transform().children()) ForTreeFixed(c->entity(), f);
}
}  // namespace

bool Prefab::Resolve(std::string& error) {
  // Templates are checked by the loader against its library; here only emptiness.
  if (key.empty()) {
    error = "empty template name";
    return false;
  }
  return true;
}

Scene::Scene() = default;

Scene::~Scene() {
  tearingDown_ = true;  // what the components do on their way out changes no list
  // Stop every sequence before its owner goes away, then delete in reverse order.
  for (auto& t : tasks_)
    if (t.handle) t.handle.destroy();
  tasks_.clear();
  for (auto it = entities_.rbegin(); it != entities_.rend(); ++it)
    for (auto& c : (*it)->components_) c->OnDetach();
  behaviours_.clear();
  entities_.clear();
}

// ---------------------------------------------------------------- creation

Entity& Scene::CreateEntity(std::string name, Transform* parent) {
  entities_.push_back(std::make_unique<Entity>(*this, std::move(name)));
  Entity& e = *entities_.back();
  e.sceneOrder_ = nextSceneOrder_++;
  if (parent) {
    e.transform_.parent_ = parent;
    parent->children_.push_back(&e.transform_);
    ++Transform::hierarchyGeneration_;
  }
  if (deferAwake_ > 0) pendingAwake_.emplace_back(&e);
  else Awaken(e);
  return e;
}

void Scene::OnAttached(Component& c) {
  c.attachSerial_ = nextAttachSerial_++;
  c.attached_ = true;
  for (auto& l : tracked_) l->Attached(c);
  for (auto& s : systems_) s->OnComponentAttached(c);
  c.OnAttach();
  if (!c.isBehaviour_) return;
  auto* b = static_cast<Behaviour*>(&c);
  // Classes not registered (made in code only) get every hook called.
  if (const ComponentType* type = ComponentRegistry::Instance().Find(typeid(c))) b->hooks_ = type->hooks;
  const int order = b->executionOrder_ = b->ExecutionOrder();
  auto pos = std::upper_bound(behaviours_.begin(), behaviours_.end(), order,
                              [](int o, Behaviour* x) { return o < x->executionOrder_; });
  behaviours_.insert(pos, b);
  Entity& e = c.entity();
  if (e.awoken_ && deferAwake_ == 0) Awaken(e);
}

void Scene::Awaken(Entity& e) {
  if (prototypeStore_ || e.pendingDestroy_ || !e.activeInHierarchy()) return;
  e.awoken_ = true;
  // Index loop: Awake may add components to this entity.
  for (size_t i = 0; i < e.components_.size(); ++i) {
    Component* c = e.components_[i].get();
    if (!c->isBehaviour_) continue;
    auto* b = static_cast<Behaviour*>(c);
    if (b->awoken_) continue;
    b->awoken_ = true;
    UpdateHookLists(*b);  // due to start if enabled
    Invoke(*b, "Awake", [b] { b->Awake(); });
  }
}

void Scene::FlushAwake() {
  auto pending = std::move(pendingAwake_);
  pendingAwake_.clear();
  for (auto& r : pending)
    if (r) Awaken(*r);
}

void Scene::ActivationChanged(Entity& e) {
  if (tearingDown_) return;
  // The tree's components may have come alive or gone quiet: the lists first,
  // so that the Awake calls below see them as they are.
  ForTreeFixed(e, [this](Entity& x) {
    for (auto& c : x.components_) LiveChanged(*c);
  });
  for (auto& s : systems_) s->OnActivationChanged(e);
  if (deferAwake_ > 0) {
    ForTree(e, [this](Entity& x) { pendingAwake_.emplace_back(&x); });
    return;
  }
  ForTree(e, [this](Entity& x) {
    if (x.activeInHierarchy()) Awaken(x);
  });
}

Entity& Scene::CloneTree(const Entity& src, Transform* parent, std::vector<std::pair<Object*, Object*>>& remap,
                         std::vector<Component*>& copies) {
  Entity& e = CreateEntity(src.name_, parent);
  remap.emplace_back(const_cast<Entity*>(&src), &e);
  if (e.tag_ != src.tag_) {
    e.tag_ = src.tag_;
    TagChanged(e, std::string(kUntagged));
  }
  e.layer_ = src.layer_;
  e.active_ = src.active_;
  ++Entity::activityEpoch_;
  e.transform_.localPosition_ = src.transform_.localPosition_;
  e.transform_.localRotation_ = src.transform_.localRotation_;
  e.transform_.localScale_ = src.transform_.localScale_;
  e.transform_.Invalidate();
  for (auto& c : src.components_) {
    if (c->pendingDestroy_) continue;
    auto* type = ComponentRegistry::Instance().Find(typeid(*c));
    if (!type) {
      Log::Errorf("cannot copy component {} of '{}': the type is not registered", c->TypeName(), src.name_);
      continue;
    }
    Component& copy = e.Attach(type->clone(*c));
    remap.emplace_back(c.get(), &copy);
    copies.push_back(&copy);
  }
  for (auto* child : src.transform_.children_) CloneTree(child->entity(), &e.transform_, remap, copies);
  return e;
}

namespace {
// Points links that lead into the copied tree at the copies.
class RemapVisitor final : public FieldVisitorBase {
 public:
  explicit RemapVisitor(const std::vector<std::pair<Object*, Object*>>& m) : map_(m) {}
  void FieldRef(const char*, RefBase& r) override { Fix(r); }
  void FieldRefList(const char*, RefListBase& l) override {
    for (size_t i = 0; i < l.Size(); ++i) Fix(l.At(i));
  }

 private:
  void Fix(RefBase& r) {
    Object* o = r.GetObject();
    if (!o) return;
    for (auto& [from, to] : map_)
      if (from == o) {
        r.SetObject(to);
        return;
      }
  }
  const std::vector<std::pair<Object*, Object*>>& map_;
};
}  // namespace

Entity& Scene::Instantiate(const Entity& original, Transform* parent) {
  DeferAwake guard(*this);
  std::vector<std::pair<Object*, Object*>> remap;
  std::vector<Component*> copies;  // the copied components, in the order they were made
  Entity& root = CloneTree(original, parent, remap, copies);
  RemapVisitor v(remap);
  for (Component* c : copies) ComponentRegistry::VisitFields(*c, v);
  return root;
}

Entity& Scene::Instantiate(const Entity& original, Vec3 position, float rotation, Transform* parent) {
  Entity* root;
  {
    DeferAwake guard(*this);
    root = &Instantiate(original, parent);
    root->transform_.SetPosition(position);
    root->transform_.SetRotation(rotation);
  }
  return *root;
}

Entity* Scene::Instantiate(const Prefab& prefab, Vec3 position, float rotation, Transform* parent) {
  return InstantiateTemplate(prefab.key, position, rotation, parent);
}

Entity* Scene::InstantiateTemplate(std::string_view name, Vec3 position, float rotation, Transform* parent) {
  if (!templates_) {
    Log::Errorf("cannot instantiate template '{}': no template library is loaded", name);
    return nullptr;
  }
  Entity* root = nullptr;
  {
    DeferAwake guard(*this);
    std::string error;
    root = templates_->Build(*this, name, parent, error);
    if (!root) {
      Log::Errorf("cannot instantiate template '{}': {}", name, error);
      return nullptr;
    }
    root->transform_.SetPosition(position);
    root->transform_.SetRotation(rotation);
  }
  return root;
}

// ---------------------------------------------------------------- destruction

void Scene::MarkDestroy(Entity& e) {
  ForTree(e, [](Entity& x) { x.pendingDestroy_ = true; });
  destroysPending_ = entityDestroysPending_ = true;
}

void Scene::Destroy(Entity* entity) {
  if (entity) MarkDestroy(*entity);
}

void Scene::Destroy(Entity* entity, float delaySeconds) {
  if (!entity) return;
  if (delaySeconds <= 0) {
    MarkDestroy(*entity);
    return;
  }
  delayed_.push_back({EntityRef(entity), Time::time + static_cast<double>(delaySeconds)});
}

void Scene::Destroy(Component* component) {
  if (!component) return;
  component->pendingDestroy_ = true;
  destroysPending_ = componentDestroysPending_ = true;
}

void Scene::DontDestroyOnLoad(Entity& entity) {
  // Only whole trees survive a load: the flag goes on the root.
  Entity* root = &entity;
  while (root->parentEntity()) root = root->parentEntity();
  root->dontDestroyOnLoad_ = true;
}

void Scene::CallOnDestroy(Component& c) {
  if (!c.isBehaviour_) return;
  auto* b = static_cast<Behaviour*>(&c);
  if (b->awoken_) Invoke(*b, "OnDestroy", [b] { b->OnDestroy(); });
}

Behaviour* Scene::Detach(Component& c) {
  c.OnDetach();
  for (auto& s : systems_) s->OnComponentDetached(c);
  if (MayBeTracked(c))
    for (auto& l : tracked_) l->Detached(c);
  c.attached_ = false;
  if (!c.isBehaviour_) return nullptr;
  auto* b = static_cast<Behaviour*>(&c);
  UpdateHookLists(*b);  // out of every list now that it is detached
  StopCoroutines(*b);
  return b;
}

void Scene::DeleteComponent(Entity& e, Component* c) {
  if (Behaviour* b = Detach(*c))
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), b), behaviours_.end());
  auto& v = e.components_;
  v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
}

void Scene::ProcessDestroys() {
  if (!delayed_.empty()) {
    for (auto& d : delayed_)
      if (d.entity && Time::time + 1e-5 >= d.at) {
        MarkDestroy(*d.entity);
        d.entity.Reset();
      }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](auto& d) { return !d.entity; }),
                   delayed_.end());
  }
  // Behaviours that started in a pass under way (a load from a Start) leave
  // that list before any is deleted.
  starts_.Sweep(DUE_TO_START);
  int rounds = 0;
  while (destroysPending_ && rounds++ < 64) {
    destroysPending_ = false;
    // Single components removed from entities that stay (the scan only when
    // one was marked since the last: otherwise it would find none).
    if (componentDestroysPending_) {
      componentDestroysPending_ = false;
      for (size_t i = 0; i < entities_.size(); ++i) {
        Entity& e = *entities_[i];
        if (e.pendingDestroy_) continue;
        for (size_t j = 0; j < e.components_.size();) {
          Component* c = e.components_[j].get();
          if (!c->pendingDestroy_) { ++j; continue; }
          CallOnDestroy(*c);
          DeleteComponent(e, c);
        }
      }
    }
    // Whole entities: every OnDestroy first, then the objects go. Entities
    // marked by those OnDestroy calls go through the next round.
    if (!entityDestroysPending_) continue;
    entityDestroysPending_ = false;
    std::vector<Entity*>& doomed = doomed_;  // kept: a large buffer freed each time costs the allocator
    doomed.clear();
    for (auto& e : entities_)
      if (e->pendingDestroy_) {
        e->destroying_ = true;
        doomed.push_back(e.get());
      }
    if (doomed.empty()) continue;
    for (Entity* e : doomed)
      for (size_t j = 0; j < e->components_.size(); ++j) CallOnDestroy(*e->components_[j]);
    const bool behavioursGone = DetachAll(doomed);
    // The behaviours that went are those of the doomed entities.
    if (behavioursGone)
      behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(),
                                       [](Behaviour* b) { return b->entity_->destroying_; }),
                        behaviours_.end());
    ++Transform::hierarchyGeneration_;
    for (Entity* e : doomed)
      if (IsIndexedTag(e->tag_))
        if (auto it = tagged_.find(e->tag_); it != tagged_.end() && !it->second.empty())
          std::erase_if(it->second, [](const Entity* x) { return x->destroying_; });
    // Delete components before entities so no component outlives its entity's data.
    for (Entity* e : doomed) e->components_.clear();
    entities_.erase(std::remove_if(entities_.begin(), entities_.end(), [](auto& e) { return e->destroying_; }),
                    entities_.end());
  }
}

bool Scene::DetachAll(const std::vector<Entity*>& doomed) {
  // A few go one by one; many are left in the lists and swept out after.
  const bool many = doomed.size() > 32;
  if (many) {
    for (auto& l : tracked_) l->deferred = true;
    for (HookList* h : {&starts_, &updates_, &fixedUpdates_}) h->deferred = true;
  }
  bool behavioursGone = false;
  std::vector<Transform*> parents;  // those that stay and lose children
  for (Entity* e : doomed) {
    for (auto& c : e->components_)
      if (Detach(*c)) behavioursGone = true;
    if (Transform* p = e->transform_.parent_; p && !p->owner_->destroying_) {
      if (many) {
        if (parents.empty() || parents.back() != p) parents.push_back(p);
      } else {
        auto& c = p->children_;
        c.erase(std::remove(c.begin(), c.end(), &e->transform_), c.end());
      }
    }
  }
  if (many) {
    for (auto& l : tracked_) {
      l->deferred = false;
      l->Sweep();
    }
    starts_.deferred = updates_.deferred = fixedUpdates_.deferred = false;
    starts_.Sweep(DUE_TO_START);
    updates_.Sweep(Behaviour::UPDATE_HOOK);
    fixedUpdates_.Sweep(Behaviour::FIXED_UPDATE_HOOK);
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (Transform* p : parents)
      std::erase_if(p->children_, [](const Transform* c) { return c->owner_->destroying_; });
  }
  return behavioursGone;
}

void Scene::ClearForLoad() {
  for (auto& s : systems_) s->BeforeSceneClear();
  for (auto& e : entities_) {
    Entity* root = e.get();
    while (root->parentEntity()) root = root->parentEntity();
    if (!root->dontDestroyOnLoad_) e->pendingDestroy_ = true;
  }
  destroysPending_ = entityDestroysPending_ = true;
  ProcessDestroys();
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](auto& d) { return !d.entity; }), delayed_.end());
}

void Scene::Clear() {
  for (auto& e : entities_) e->pendingDestroy_ = true;
  destroysPending_ = entityDestroysPending_ = true;
  ProcessDestroys();
  delayed_.clear();
}

// ---------------------------------------------------------------- lookup

void Scene::TagChanged(Entity& e, const std::string& old) {
  auto bySceneOrder = [](const Entity* a, const Entity* b) { return a->sceneOrder() < b->sceneOrder(); };
  if (IsIndexedTag(old))
    if (auto it = tagged_.find(old); it != tagged_.end()) {
      auto& v = it->second;
      auto at = std::lower_bound(v.begin(), v.end(), &e, bySceneOrder);
      if (at != v.end() && *at == &e) v.erase(at);
    }
  if (!IsIndexedTag(e.tag_)) return;
  auto& v = tagged_[e.tag_];
  // The usual case is the newest entity: it goes last.
  if (v.empty() || bySceneOrder(v.back(), &e)) v.push_back(&e);
  else v.insert(std::upper_bound(v.begin(), v.end(), &e, bySceneOrder), &e);
}

Entity* Scene::FindWithTag(std::string_view tag) const {
  if (!IsIndexedTag(tag)) {
    for (auto& e : entities_)
      if (e->tag_ == tag && e->activeInHierarchy()) return e.get();
    return nullptr;
  }
  auto it = tagged_.find(tag);
  if (it == tagged_.end()) return nullptr;
  for (Entity* e : it->second)
    if (e->activeInHierarchy()) return e;
  return nullptr;
}

std::vector<Entity*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<Entity*> out;
  if (!IsIndexedTag(tag)) {
    for (auto& e : entities_)
      if (e->tag_ == tag && e->activeInHierarchy()) out.push_back(e.get());
    return out;
  }
  if (auto it = tagged_.find(tag); it != tagged_.end())
    for (Entity* e : it->second)
      if (e->activeInHierarchy()) out.push_back(e);
  return out;
}

Entity* Scene::Find(std::string_view path) const {
  auto slash = path.find('/');
  if (slash == std::string_view::npos) {
    for (auto& e : entities_)
      if (e->name_ == path && e->activeInHierarchy()) return e.get();
    return nullptr;
  }
  // A path starts at a root entity of that name, or else at any entity of that
  // name (so "World 01/Play Button" finds the button of a card deep in a menu).
  std::string_view head = path.substr(0, slash);
  for (int pass = 0; pass < 2; ++pass) {
    for (auto& e : entities_) {
      if (e->name_ != head || (pass == 0 && e->parentEntity())) continue;
      if (auto* t = e->transform_.Find(path.substr(slash + 1)))
        if (t->entity().activeInHierarchy()) return &t->entity();
    }
  }
  return nullptr;
}

std::vector<Entity*> Scene::RootEntities() const {
  std::vector<Entity*> out;
  for (auto& e : entities_)
    if (!e->parentEntity()) out.push_back(e.get());
  return out;
}

// ---------------------------------------------------------------- systems

void Scene::AddSystem(std::unique_ptr<SceneSystem> system) {
  int order = system->Order();
  auto pos = std::upper_bound(systems_.begin(), systems_.end(), order,
                              [](int o, const std::unique_ptr<SceneSystem>& s) { return o < s->Order(); });
  SceneSystem* raw = system.get();
  systems_.insert(pos, std::move(system));
  // Let the new system see what already exists.
  for (auto& e : entities_)
    for (auto& c : e->components_) raw->OnComponentAttached(*c);
}

// ---------------------------------------------------------------- frame phases

// While a pass runs, items[0..cursor] are those at or before the one being
// visited in hook order (it may have left the list), the rest are ahead.
void Scene::HookList::Insert(Behaviour* b) {
  auto it = std::upper_bound(items.begin(), items.end(), b, InHookOrder);
  items.insert(it, b);
  if (running && !InHookOrder(current, b)) ++cursor;  // its turn has come or passed
}

void Scene::HookList::Remove(Behaviour* b) {
  if (deferred) {
    swept = false;
    return;
  }
  auto it = std::lower_bound(items.begin(), items.end(), b, InHookOrder);
  if (it == items.end() || *it != b) return;
  const std::ptrdiff_t pos = it - items.begin();
  items.erase(it);
  if (running && pos <= cursor) --cursor;
}

void Scene::HookList::Sweep(unsigned bit) {
  if (swept) return;
  swept = true;
  // A pass under way keeps its place: the cursor moves back by the entries
  // taken out at or before it.
  size_t out = 0;
  std::ptrdiff_t cursorOut = cursor;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i]->listed_ & bit) items[out++] = items[i];
    else if (running && static_cast<std::ptrdiff_t>(i) <= cursor) --cursorOut;
  }
  items.resize(out);
  if (running) cursor = cursorOut;
}

void Scene::UpdateHookLists(Behaviour& b) {
  const bool live = b.attached_ && IsLive(b);
  auto keep = [&b](HookList& list, unsigned bit, bool want) {
    if (want == ((b.listed_ & bit) != 0)) return;
    if (want) {
      list.Insert(&b);
      b.listed_ |= bit;
    } else {
      list.Remove(&b);
      b.listed_ &= ~bit;
    }
  };
  keep(starts_, DUE_TO_START, live && b.awoken_ && !b.started_);
  keep(updates_, Behaviour::UPDATE_HOOK, live && b.started_ && (b.hooks_ & Behaviour::UPDATE_HOOK));
  keep(fixedUpdates_, Behaviour::FIXED_UPDATE_HOOK, live && b.started_ && (b.hooks_ & Behaviour::FIXED_UPDATE_HOOK));
}

void Scene::LiveChanged(Component& c) {
  if (MayBeTracked(c))
    for (auto& l : tracked_) l->LiveChanged(c);
  if (c.isBehaviour_) UpdateHookLists(static_cast<Behaviour&>(c));
}

void Scene::EnabledChanged(Component& c) {
  if (tearingDown_ || !c.attached_) return;
  LiveChanged(c);
  for (auto& s : systems_) s->OnComponentEnabledChanged(c);
}

void Scene::RunStarts() {
  if (prototypeStore_ || starts_.items.empty()) return;
  // In place: a Start may make other behaviours due (those after the current
  // one in hook order start in this call, the others in the next).
  starts_.running = true;
  for (starts_.cursor = 0; starts_.cursor < static_cast<std::ptrdiff_t>(starts_.items.size()); ++starts_.cursor) {
    Behaviour* b = starts_.items[static_cast<size_t>(starts_.cursor)];
    starts_.current = b;
    Entity& e = b->entity();
    if (e.pendingDestroy_) continue;
    b->started_ = true;
    // It leaves this list, but stays in place until the pass ends (a search
    // and a move of the rest for each would make thousands quadratic); it
    // joins the hook lists.
    b->listed_ &= ~DUE_TO_START;
    starts_.swept = false;
    UpdateHookLists(*b);
    for (const std::string& link : MissingRequiredLinks(*b))
      Log::Warningf("{} on '{}' in scene '{}': the required link '{}' is not set", b->TypeName(), e.path(), name_,
                    link);
    Invoke(*b, "Start", [b] { b->Start(); });
  }
  starts_.Sweep(DUE_TO_START);
  starts_.running = false;
}

void Scene::RunFrameHook(const char* hook, void (Behaviour::*fn)(), HookList& list) {
  // The list holds exactly the behaviours to call; what the hooks change in it
  // moves the cursor (see HookList).
  list.running = true;
  for (list.cursor = 0; list.cursor < static_cast<std::ptrdiff_t>(list.items.size()); ++list.cursor) {
    Behaviour* b = list.items[static_cast<size_t>(list.cursor)];
    list.current = b;
    Invoke(*b, hook, [b, fn] { (b->*fn)(); });
  }
  list.running = false;
}

void Scene::RunFixedUpdate() { RunFrameHook("FixedUpdate", &Behaviour::FixedUpdate, fixedUpdates_); }
void Scene::RunUpdate() { RunFrameHook("Update", &Behaviour::Update, updates_); }

void Scene::RunSystemsFixedStep(float dt) {
  for (auto& s : systems_) s->FixedStep(dt);
}
void Scene::RunSystemsPostUpdate(float dt) {
  for (auto& s : systems_) s->PostUpdate(dt);
}
void Scene::RunSystemsRender() {
  for (auto& s : systems_) s->Render();
}

void Scene::ReportHookError(Behaviour& b, const char* hook, const char* what) {
  Log::Errorf("{} on '{}' failed in {}: {}", b.TypeName(), b.entity().name(), hook, what);
}

// ---------------------------------------------------------------- sequences

CoroutineId Scene::StartCoroutine(Behaviour& owner, Co co) {
  Co::Handle h = co.Release();
  if (!h) return {};
  if (h.promise().done || h.promise().failed) {
    h.destroy();
    return {};
  }
  unsigned long long id = nextTaskId_++;
  tasks_.push_back({id, &owner, owner.Life(), h});
  return CoroutineId{id};
}

void Scene::DestroyTask(Task& t) {
  // Clear the handle first: destroying the frame may run code that looks at tasks_.
  auto h = t.handle;
  t.handle = {};
  h.destroy();
}

void Scene::StopTask(Task& t) {
  if (!t.handle) return;
  if (t.id == runningTask_) {
    t.stopRequested = true;  // cannot destroy a frame that is executing
    return;
  }
  DestroyTask(t);
}

void Scene::StopCoroutine(CoroutineId id) {
  for (auto& t : tasks_)
    if (t.id == id.id) StopTask(t);
}

void Scene::StopCoroutines(const Behaviour& owner) {
  for (auto& t : tasks_)
    if (t.owner == &owner) StopTask(t);
}

void Scene::ResumePass(bool endOfFrame) {
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!tasks_[i].handle) continue;
    if (!tasks_[i].ownerLife->alive) {
      DestroyTask(tasks_[i]);
      continue;
    }
    Co::Handle inner = tasks_[i].handle;
    while (inner.promise().child) inner = inner.promise().child;
    WaitState& w = inner.promise().wait;
    if ((w.kind == WaitState::Kind::EndOfFrame) != endOfFrame) continue;
    bool ready = false;
    switch (w.kind) {
      case WaitState::Kind::None: ready = true; break;
      case WaitState::Kind::NextFrame: ready = Time::frameCount > w.frame; break;
      case WaitState::Kind::GameTime: ready = Time::time + 1e-5 >= w.until; break;
      case WaitState::Kind::RealTime: ready = Time::unscaledTime + 1e-5 >= w.until; break;
      case WaitState::Kind::EndOfFrame: ready = true; break;
      case WaitState::Kind::Condition:
        try {
          ready = !w.ready || w.ready();
        } catch (const std::exception& ex) {
          Log::Errorf("timed sequence of {} on '{}' aborted: its condition failed: {}", tasks_[i].owner->TypeName(),
                      tasks_[i].owner->entity().name(), ex.what());
          DestroyTask(tasks_[i]);
          continue;
        }
        break;
    }
    if (!ready) continue;
    w = WaitState{};
    runningTask_ = tasks_[i].id;
    inner.resume();
    runningTask_ = 0;
    // tasks_ may have grown (and moved) while the sequence ran.
    Task& t = tasks_[i];
    if (t.handle && (t.stopRequested || t.handle.promise().done || t.handle.promise().failed)) DestroyTask(t);
  }
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.handle; }), tasks_.end());
}

void Scene::ResumeSequences() { ResumePass(false); }
void Scene::ResumeEndOfFrameSequences() { ResumePass(true); }

}  // namespace engine
