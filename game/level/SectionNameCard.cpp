/*
 * Shows a section's name over the level and fades it out. Show rejects names that are not
 * sections, writes the capitals into the text and starts ShowCo, which waits out a suspension,
 * holds the text and fades it. Both share baseAlpha_, the opacity a fade starts from and is put
 * back to.
 */
#include "game/level/SectionNameCard.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Suspension.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace game {

SectionNameCard::SectionNameCard() = default;

bool SectionNameCard::IsSectionName(const std::string& s) {
  auto digit = [&s](size_t i) { return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); };
  // "World 02-2" passes: digits at 6 and 7, '-' at 8, digits from 9 on. "World 01 Bonus" fails at
  // 8, and "World 02-" for having nothing after the dash.
  if (s.rfind("World ", 0) != 0 || !digit(6) || !digit(7)) return false;
  if (s.size() == 8) return true;
  if (s[8] != '-' || s.size() == 9) return false;
  for (size_t i = 9; i < s.size(); ++i)
    if (!digit(i)) return false;
  return true;
}

bool SectionNameCard::Show(const std::string& sceneName) {
  if (!IsSectionName(sceneName)) return false;
  if (!text) {
    engine::Log::Warningf("SectionNameCard on '{}': no text to show '{}' in", entity().path(), sceneName);
    return false;
  }
  std::string name = sceneName;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  text->text = name;
  // An alpha of 0 is not taken as the base, or the card would stay invisible.
  if (text->color.a > 0) baseAlpha_ = text->color.a;
  text->color.a = baseAlpha_;
  // An earlier card still running would go on writing the same alpha and hide the new one.
  StopAllCoroutines();
  StartCoroutine(ShowCo());
  return true;
}

bool SectionNameCard::showing() const { return text && text->entity().activeInHierarchy() && text->color.a > 0; }

engine::Co SectionNameCard::ShowCo() {
  // An advert card over the level's start stops the game: the name comes
  // when play does.
  co_await engine::WaitWhile{[] { return engine::Suspension::Active(); }};
  if (text) text->entity().SetActive(true);
  co_await engine::WaitForSecondsRealtime{showSeconds};
  for (float t = 0; t < fadeSeconds; t += engine::Time::unscaledDeltaTime) {
    // With fadeSeconds 0.5, t = 0.25 gives half of baseAlpha_.
    if (text) text->color.a = baseAlpha_ * (1.0f - t / fadeSeconds);
    co_await engine::NextFrame{};
  }
  if (text) {
    text->entity().SetActive(false);
    text->color.a = baseAlpha_;
  }
}

}  // namespace game
