/*
 * Carries out the secondary buttons' actions by building a message or store address and handing it
 * to the engine's services. Both share actions compose their text first and pass it to one
 * coroutine, which opens the share sheet at the end of the frame. World messages depend on the
 * saved progress that the menu cards also show.
 */
#include "game/menu/NavigationManager.h"

#include <optional>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/Services.h"
#include "engine/ui/EventSystem.h"
#include "game/app/GameStart.h"
#include "game/level/StateManager.h"

namespace game {

using engine::Prefs;

std::string NavigationManager::StoreLinksText() {
  engine::AppServices& app = engine::Services::App();
  // Android names the app by its package identifier; the iOS store only by
  // its own numeric id (a bundle identifier there leads nowhere).
  return "Android: https://" + app.StoreHostAndroidWeb() + "/store/apps/details?id=" + app.AppIdentifier() +
         "\nIOS: https://" + app.StoreHostIos() + "/app/id" + app.IosAppId();
}

// A world counts as completed only when its number is below the stored "WorldReached". With 3
// stored, "World 02" gives the completed text, while "World 03", the one being played, gives the
// other. A title without a number also takes the second text.
std::string NavigationManager::WorldShareText(const std::string& worldTitle) {
  const std::optional<int> n = StateManager::ParseWorldNumber(worldTitle);
  if (!n)
    engine::Log::Warningf(
        "NavigationManager: '{}' carries no world number (two digits at characters 7-8); shared as not completed",
        worldTitle);
  std::string body;
  if (n && *n < Prefs::GetInt("WorldReached", 1)) {
    // MainMenu builds the same key for its card, so the message and the card show the same count;
    // keep the two in step.
    const int best = Prefs::GetInt(StateManager::RemoveBlanks(worldTitle) + "HighestLives", 0);
    body = "I have completed " + worldTitle + "\nwith " + std::to_string(best) + " lives.\n";
  } else {
    body = "This game is too hard!!!\nI haven't completed " + worldTitle + ".\n";
  }
  return body + StoreLinksText();
}

std::string NavigationManager::GameShareText() {
  return std::string("I'm playing this game.\nI think you will like it.\nLet's play together!") + "\n" +
         StoreLinksText();
}

void NavigationManager::ShareWorld() {
  const std::string sceneName = engine::SceneManager::GetActiveSceneName();
  std::string title;
  if (sceneName == MAIN_MENU_SCENE) {
    // The Share button is a direct child of its card, so the selected element's parent is the card
    // and its name is the world title.
    engine::Entity* selected = engine::EventSystem::currentSelected();
    engine::Entity* card = selected ? selected->parentEntity() : nullptr;
    if (!card) {
      engine::Log::Error("NavigationManager: ShareWorld in the menu needs the pressed Share button of a world card "
                         "to be selected");
      return;
    }
    title = card->name();
  } else {
    // Eight characters are the length of "World 01", so anything a scene name carries after the
    // world number is dropped; a shorter name is kept whole.
    title = sceneName.substr(0, 8);
  }
  StartCoroutine(Sharing(WorldShareText(title)));
}

void NavigationManager::ShareGame() { StartCoroutine(Sharing(GameShareText())); }

void NavigationManager::OpenMarketUrl() {
  engine::AppServices& app = engine::Services::App();
  switch (app.Platform()) {
    case engine::PlatformKind::Android:
      app.OpenUrl("market://details?id=" + app.AppIdentifier());
      break;
    case engine::PlatformKind::IPhone:
      app.OpenUrl("itms-apps://" + app.StoreHostIos() + "/app/id" + app.IosAppId());
      break;
    case engine::PlatformKind::Other:
      break;
  }
}

void NavigationManager::Start() {
  if (engine::Services::App().CanQuit()) return;
  // The path starts at this entity; a scene without that button is left as it is.
  if (engine::Entity* quit = entity().FindChild("Canvas/Quit Button")) quit->SetActive(false);
}

void NavigationManager::QuitGame() { engine::Services::App().Quit(); }

// The message is taken by value because the coroutine resumes after its caller has returned; a
// reference to the caller's temporary string would dangle by then.
engine::Co NavigationManager::Sharing(std::string message) {
  // The share sheet opens once the button's frame is over.
  co_await engine::EndOfFrame{};
  engine::Services::Share().ShareText(message);
}

}  // namespace game
