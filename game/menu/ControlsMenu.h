#pragma once
// ControlsMenu: the "Controls" panel of the main menu. It lists each action
// with its keys and pad buttons and lets the player choose a new key (KEY) or
// pad button (PAD) for one: the panel waits for the next press, refuses a
// choice that cannot work with the reason (a key another action uses, the
// full-screen key), and keeps a good one in input.json in the configuration
// folder, the file the game reads its key map from at start. The change
// applies at once.
//
// The panel's rows are children of `controlsPanel` named after the actions
// ("Left", "Right", "Jump", "Dash", "Crouch", "Submit"), each with the texts
// "Keys Text" and "Pad Text"; its buttons run "ControlsMenu.ChangeKey" and
// "ControlsMenu.ChangePad" with the row's name as their argument, and
// "ControlsMenu.ResetControls" (RESET). Escape or BACK stops a wait. Everything
// works with the mouse, touch, keys (arrows and Enter) and the pad.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "engine/input/InputCapture.h"
#include "engine/input/InputRemap.h"

namespace engine {
class Text;
}

namespace game {

class ControlsMenu : public engine::Behaviour {
 public:
  /// The panel; hidden at start.
  engine::EntityRef controlsPanel;
  /// Menu elements hidden while the panel shows, so that keys, pad, mouse and
  /// touch reach only the panel.
  std::vector<engine::EntityRef> hiddenWhileOpen;
  /// Prompts, refusals and confirmations.
  engine::Ref<engine::Text> messageText;
  /// Selected when the panel opens (for keys and pad).
  engine::EntityRef firstButton;

  template <class V>
  void Fields(V& v) {
    v("controlsPanel", controlsPanel);
    v("hiddenWhileOpen", hiddenWhileOpen);
    v("messageText", messageText);
    v("firstButton", firstButton);
  }

  void OpenControls();
  void CloseControls();
  /// Waits for a key for the action of row `row`.
  void ChangeKey(const std::string& row);
  /// Waits for a pad button for the action of row `row`.
  void ChangePad(const std::string& row);
  /// Brings back the shipped keys and pad buttons of every row: their
  /// entries leave the user's input.json.
  void ResetControls();

  /// The rows, in the order the panel shows them.
  static const std::vector<std::string>& Rows();
  /// The map slot a row changes; false for an unknown row.
  static bool SlotOf(const std::string& row, engine::InputRemap::Slot& slot);
  /// The user's input.json (empty when there is no configuration folder).
  static std::string UserInputFile();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Refresh();
  void Say(const std::string& message);
  void Listen(const std::string& row, bool pad);
  void Apply(const engine::InputCapture::Pressed& pressed);
  /// Lights up the KEY or PAD button that waits for a press (and only it).
  void ShowListening();

  std::string listeningRow;
  bool listeningPad = false;
  // What the panel hid: only these show again when it closes (an element the
  // menu keeps hidden, such as QUIT where a program cannot quit, stays hidden).
  std::vector<engine::EntityRef> hiddenByPanel;
  std::string shownListening;  ///< the button lit now: its row and "/Key Button" or "/Pad Button"
};

}  // namespace game
