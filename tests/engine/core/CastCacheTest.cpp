// A remembered cast gives what dynamic_cast gives, the first time and after,
// for a class with the asked one as a base (at an offset too), an unrelated
// class and a null pointer.
#include <gtest/gtest.h>

#include "engine/core/CastCache.h"

namespace {

struct Base {
  virtual ~Base() = default;
  int b = 0;
};
struct Other {
  virtual ~Other() = default;
  int o = 0;
};
struct Derived : Base {
  int d = 0;
};
struct Both : Base, Other {  // Other lies at an offset from the start
  int x = 0;
};
struct Unrelated : Base {};

template <class T> void ExpectSameAsDynamicCast(Base* p) {
  for (int round = 0; round < 3; ++round) EXPECT_EQ(engine::CastCache::Cast<T>(p), dynamic_cast<T*>(p)) << round;
}

TEST(CastCache, GivesWhatDynamicCastGives) {
  Derived d;
  Both b1, b2;
  Unrelated u;
  ExpectSameAsDynamicCast<Derived>(&d);
  ExpectSameAsDynamicCast<Derived>(&b1);
  ExpectSameAsDynamicCast<Other>(&b1);
  ExpectSameAsDynamicCast<Other>(&b2);  // the remembered offset on another object
  ExpectSameAsDynamicCast<Other>(&d);
  ExpectSameAsDynamicCast<Both>(&u);
  ExpectSameAsDynamicCast<Other>(nullptr);
  const Base* c = &b2;
  EXPECT_EQ(engine::CastCache::Cast<const Other>(c), static_cast<const Other*>(&b2));
  EXPECT_EQ(engine::CastCache::Cast<Base>(static_cast<Base*>(&b1)), static_cast<Base*>(&b1));
}

TEST(CastCache, KeepsEveryClassWhenItGrows) {
  engine::CastCache cache;
  std::vector<const std::type_info*> types = {&typeid(Base),  &typeid(Other), &typeid(Derived), &typeid(Both),
                                              &typeid(Unrelated), &typeid(int), &typeid(char), &typeid(long),
                                              &typeid(float), &typeid(double), &typeid(short), &typeid(bool),
                                              &typeid(unsigned), &typeid(void*), &typeid(int*), &typeid(char*),
                                              &typeid(long*), &typeid(float*), &typeid(double*), &typeid(bool*)};
  for (size_t i = 0; i < types.size(); ++i) {
    EXPECT_EQ(cache.Find(types[i]), engine::CastCache::kUnknown);
    cache.Add(types[i], i % 3 ? static_cast<std::ptrdiff_t>(i * 8) : engine::CastCache::kNone);
  }
  for (size_t i = 0; i < types.size(); ++i)
    EXPECT_EQ(cache.Find(types[i]), i % 3 ? static_cast<std::ptrdiff_t>(i * 8) : engine::CastCache::kNone) << i;
}

}  // namespace
