#include "game/menu/MainMenu.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/level/StateManager.h"
#include "game/menu/AdsManager.h"

namespace game {

using engine::Prefs;

namespace {

// A child of a card part, or nullptr with an error naming the card and the child.
engine::Entity* CardChild(const engine::Entity& card, engine::Entity& parent, const char* name) {
  engine::Entity* child = parent.FindChild(name);
  if (!child) {
    // The path shows where the search took place: "World 01" for a child of the card itself,
    // "World 01/Play Button" for one of the button's children.
    const std::string where = &parent == &card ? card.name() : card.name() + "/" + parent.name();
    engine::Log::Errorf("MainMenu: world card '{}' has no child '{}'; that part of the card is left as it is", where,
                        name);
  }
  return child;
}

template <class T>
T* CardPart(const engine::Entity& card, engine::Entity& parent, const char* name, const char* typeName) {
  engine::Entity* child = CardChild(card, parent, name);
  // CardChild has already logged the missing child, so nothing more is reported here.
  if (!child) return nullptr;
  T* part = child->GetComponent<T>();
  if (!part)
    engine::Log::Errorf("MainMenu: '{}' of world card '{}' has no {}; that part of the card is left as it is", name,
                        card.name(), typeName);
  return part;
}

}  // namespace

void MainMenu::Start() {
  // Must run before the read below, or a value still stored under the old key would be missed on
  // this start.
  MigrateLevelReached();
  worldReached = Prefs::GetInt("WorldReached", worldReached);

  for (size_t i = 0; i < worlds.size(); ++i) {
    engine::Entity* card = worlds[i].get();
    // An empty link still uses up its number, so the cards after it keep their own world numbers.
    if (!card) {
      engine::Log::Errorf("MainMenu: world card {} is missing (the 'worlds' list has an empty link)", i + 1);
      continue;
    }
    const int n = static_cast<int>(i) + 1;
    // With worldReached 2 and three cards, card 1 is Completed, card 2 Reached and card 3 Locked.
    // If worldReached is greater than the number of cards, all of them are Completed and no scroll
    // is started.
    if (n < worldReached) {
      SetUpCard(*card, CardState::Completed);
    } else if (n == worldReached) {
      SetUpCard(*card, CardState::Reached);
      StartCoroutine(scrollToWorldReached(worlds[i]));
    } else {
      SetUpCard(*card, CardState::Locked);
    }
  }
  for (size_t i = 0; i < worldsComingSoon.size(); ++i) {
    if (engine::Entity* card = worldsComingSoon[i].get())
      SetUpCard(*card, CardState::ComingSoon);
    else
      engine::Log::Errorf("MainMenu: coming-soon card {} is missing (the 'worldsComingSoon' list has an empty link)",
                          i + 1);
  }

  if (versionText)
    versionText->text = "v" + engine::Services::App().Version();
  else
    engine::Log::Warning("MainMenu: no 'versionText' set; the version is not shown");
}

// Stores of older versions kept the highest world under "LevelReached".
void MainMenu::MigrateLevelReached() {
  if (!Prefs::HasKey("LevelReached")) return;
  Prefs::SetInt("WorldReached", Prefs::GetInt("LevelReached", worldReached));
  // Deleting the old key makes the move happen once; if it stayed, each start would overwrite
  // newer progress with the old value.
  Prefs::DeleteKey("LevelReached");
}

void MainMenu::SetUpCard(engine::Entity& card, CardState state) {
  const bool playable = state == CardState::Completed || state == CardState::Reached;
  const bool showsInfo = state == CardState::Completed || state == CardState::ComingSoon;

  if (engine::Entity* info = CardChild(card, card, "Info Text")) {
    auto* text = info->GetComponent<engine::Text>();
    if (showsInfo && !text)
      engine::Log::Errorf("MainMenu: 'Info Text' of world card '{}' has no Text; the card's info is not shown",
                          card.name());
    if (state == CardState::Completed && text) {
      const std::string key = StateManager::RemoveBlanks(card.name()) + "HighestLives";
      text->text = "COMPLETED\n" + std::to_string(Prefs::GetInt(key, 0)) + " LIVES!";
    } else if (state == CardState::ComingSoon && text) {
      text->text = "COMING\nSOON!";
    }
    info->SetActive(showsInfo);
  }

  if (engine::Entity* play = CardChild(card, card, "Play Button")) {
    if (auto* button = play->GetComponent<engine::Button>())
      button->interactable = playable;
    else
      engine::Log::Errorf("MainMenu: 'Play Button' of world card '{}' has no Button", card.name());
    if (auto* label = CardPart<engine::Text>(card, *play, "Text", "Text")) label->text = playable ? "PLAY" : "LOCK";
    if (auto* icon = CardPart<engine::Image>(card, *play, "Image", "Image")) icon->sprite = playable ? playIcon : lockIcon;
  }
  if (auto* share = CardPart<engine::Button>(card, card, "Share Button", "Button")) share->interactable = playable;

  if (engine::Entity* lock = CardChild(card, card, "Lock Image")) lock->SetActive(state == CardState::Locked);
  // The world to play next shows a flag where the others show their padlock
  // or their result (a card without one simply shows none).
  if (engine::Entity* flag = card.FindChild("Flag Image")) flag->SetActive(state == CardState::Reached);
}

engine::Co MainMenu::scrollToWorldReached(engine::EntityRef worl) {
  // The layout of the frame is settled by then.
  co_await engine::EndOfFrame{};
  if (!worl || !worldsPanelRT) co_return;
  auto* cardRT = worl->GetComponent<engine::RectTransform>();
  if (!cardRT) {
    engine::Log::Errorf("MainMenu: world card '{}' has no RectTransform; the panel is not scrolled", worl->name());
    co_return;
  }
  // Every reached card comes to the middle, the first and the last of a long
  // row too; the panel's scroll view, when it springs back, then pulls the
  // row's ends back over the view as after a drag (the card stays in view).
  worldsPanelRT->anchoredPosition = {-cardRT->anchoredPosition.x, 0.0f};
  if (engine::Entity* view = worldsPanelRT->entity().parentEntity())
    if (auto* scroll = view->GetComponent<engine::ScrollRect>(); scroll && scroll->content.get() == worldsPanelRT.get())
      scroll->Release();
}

void MainMenu::LoadWorld() {
  StateManager* state = StateManager::Instance.get();
  if (!state) {
    engine::Log::Error("MainMenu: no StateManager in the game; the menu scene must hold one");
    return;
  }
  // The action has no argument, so the card is known only as the parent of the selected button.
  engine::Entity* selected = engine::EventSystem::currentSelected();
  engine::Entity* card = selected ? selected->parentEntity() : nullptr;
  if (!card) {
    engine::Log::Error("MainMenu: LoadWorld needs the pressed Play button of a world card to be selected");
    return;
  }

  // A card may come before its world's maps: say so, and leave the store and
  // the menu as they are (no records for a world that cannot start, no advert).
  engine::SceneManager* scenes = engine::SceneManager::Current();
  engine::SceneSource* source = scenes ? scenes->source() : nullptr;
  // The card's name doubles as the scene name. Without a scene manager or a source the check is
  // skipped and the load is tried anyway.
  if (source && !source->HasScene(card->name())) {
    engine::Log::Errorf("MainMenu: world card '{}' cannot be played: no scene named '{}' is in the game "
                        "(data/scenes/manifest.json); the menu stays open",
                        card->name(), card->name());
    return;
  }

  // Where the world was left (its first scene the first time), with its lives.
  state->EnterWorld(card->name());
  // loadScene is read only after EnterWorld has run for this card. A load that reports failure
  // returns here, before any advert.
  if (!engine::SceneManager::LoadScene(state->loadScene)) return;

  if (AdsManager* ads = AdsManager::Instance.get())
    ads->ShowInterstitialAd();
  else
    engine::Log::Warning("MainMenu: no AdsManager in the game; no advert is shown");
}

}  // namespace game
