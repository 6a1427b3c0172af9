/*
 * Hands coroutine work to the scene, passing this behaviour along as owner when starting one or
 * stopping all of them.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Scene.h"

namespace engine {

CoroutineId Behaviour::StartCoroutine(Co co) { return scene().StartCoroutine(*this, std::move(co)); }
void Behaviour::StopCoroutine(CoroutineId id) { scene().StopCoroutine(id); }
void Behaviour::StopAllCoroutines() { scene().StopCoroutines(*this); }

void Behaviour::OnAttach() {}
void Behaviour::OnDetach() {}

}  // namespace engine
