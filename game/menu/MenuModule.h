#pragma once

namespace game {

/// Registers the menu components (main menu, navigation actions, advert
/// controller) and binds the menu buttons' actions by name.
void RegisterMenuComponents();

}  // namespace game
