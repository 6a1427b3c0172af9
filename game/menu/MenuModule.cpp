/*
 * Ties the text names used in scene and button data to the menu's C++ types and methods. One
 * function first registers the behaviours by type name, then binds "Class.Method" strings to
 * member functions, so a pressed button reaches its behaviour through a string lookup. It also
 * adds the world cards' data check.
 */
#include "game/menu/MenuModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UiActions.h"
#include "game/menu/AdsManager.h"
#include "game/menu/ControlsMenu.h"
#include "game/menu/MainMenu.h"
#include "game/menu/NavigationManager.h"
#include "game/menu/TestApi.h"
#include "game/menu/WorldCardsCheck.h"

namespace game {

void RegisterMenuComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<MainMenu>("MainMenu");
  registry.Register<NavigationManager>("NavigationManager");
  registry.Register<AdsManager>("AdsManager");
  registry.Register<TestApi>("TestApi");
  registry.Register<ControlsMenu>("ControlsMenu");
  // Not a component but a scene check; it inspects the MainMenu behaviours registered above.
  WorldCardsCheck::Register();

  using engine::UiActions;
  // Each string is separate from the method pointer beside it, so renaming a method must leave the
  // string alone or change the buttons' data too.
  UiActions::Bind<MainMenu>("MainMenu.LoadWorld", &MainMenu::LoadWorld);
  UiActions::Bind<AdsManager>("AdsManager.UserChoseToWatchAd", &AdsManager::UserChoseToWatchAd);
  UiActions::Bind<AdsManager>("AdsManager.ShowAds", &AdsManager::ShowAds);
  UiActions::Bind<NavigationManager>("NavigationManager.ShareWorld", &NavigationManager::ShareWorld);
  UiActions::Bind<NavigationManager>("NavigationManager.ShareGame", &NavigationManager::ShareGame);
  UiActions::Bind<NavigationManager>("NavigationManager.OpenMarketUrl", &NavigationManager::OpenMarketUrl);
  UiActions::Bind<NavigationManager>("NavigationManager.QuitGame", &NavigationManager::QuitGame);
  UiActions::Bind<ControlsMenu>("ControlsMenu.OpenControls", &ControlsMenu::OpenControls);
  UiActions::Bind<ControlsMenu>("ControlsMenu.CloseControls", &ControlsMenu::CloseControls);
  UiActions::Bind<ControlsMenu>("ControlsMenu.ResetControls", &ControlsMenu::ResetControls);
  // These two take a string, the row's name from the button's argument, such as "Jump"; the three
  // ControlsMenu actions above take none.
  UiActions::Bind<ControlsMenu>("ControlsMenu.ChangeKey", &ControlsMenu::ChangeKey);
  UiActions::Bind<ControlsMenu>("ControlsMenu.ChangePad", &ControlsMenu::ChangePad);
}

}  // namespace game
