#pragma once
// Base of everything the scene owns (entities and components). Each object
// carries a shared life block so that links to it (Ref<T>) can tell when it has
// been destroyed without owning it.
#include <memory>

namespace engine {

struct LifeBlock {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<LifeBlock>()) {}
  // A copy is a new object with a life of its own.
  Object(const Object&) : life_(std::make_shared<LifeBlock>()) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { life_->alive = false; }

  const std::shared_ptr<LifeBlock>& Life() const { return life_; }
  bool IsAlive() const { return life_->alive; }

 private:
  std::shared_ptr<LifeBlock> life_;
};

}  // namespace engine
