/*
 * Lets the player rebind the keys and pad buttons of a fixed set of actions from a panel. A press
 * travels from Listen, which opens a capture, through Update, which polls it, to Apply, which
 * changes a copy of the bindings, saves it and then makes it live. listeningRow is the shared
 * state: while it is set a wait is on, and closing, resetting or destroying the menu cancels the
 * capture. Row names serve both as keys for SlotOf and as child names in the panel, so Rows,
 * SlotOf and the scene must agree.
 */
#include "game/menu/ControlsMenu.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/services/Configuration.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

using engine::InputCapture;
using engine::InputRemap;
using engine::Log;

namespace {

// A missing row, child or Text component is passed over silently, so a panel that lacks a row
// still works for the others.
void SetText(engine::Entity* row, const char* child, const std::string& text) {
  engine::Entity* e = row ? row->FindChild(child) : nullptr;
  if (auto* t = e ? e->GetComponent<engine::Text>() : nullptr) t->text = text;
}

constexpr engine::Color HIGHLIGHT_TEXT{1, 0.85f, 0.2f, 1};
constexpr engine::Color HIGHLIGHT_PLATE{1, 0.95f, 0.6f, 1};

// Changes the wording for the player only; lookups and child names go on using "Submit".
std::string Label(const std::string& row) { return row == "Submit" ? "Pause / confirm" : row; }

}  // namespace

const std::vector<std::string>& ControlsMenu::Rows() {
  static const std::vector<std::string> rows = {"Left", "Right", "Jump", "Dash", "Crouch", "Submit"};
  return rows;
}

// Left and Right are the two sides of one axis, "Horizontal", while the other rows are buttons
// under their own name. An unknown row returns false and leaves slot untouched.
bool ControlsMenu::SlotOf(const std::string& row, InputRemap::Slot& slot) {
  if (row == "Left") slot = {"Horizontal", InputRemap::Side::Negative};
  else if (row == "Right") slot = {"Horizontal", InputRemap::Side::Positive};
  else if (row == "Jump" || row == "Dash" || row == "Crouch" || row == "Submit") slot = {row, InputRemap::Side::Button};
  else return false;
  return true;
}

// Empty when there is no user folder: Apply then refuses to keep a change, while ResetControls
// skips the file. The name is appended as is, so the folder must end in a separator.
std::string ControlsMenu::UserInputFile() {
  const std::string dir = engine::Configuration::DefaultUserDir();
  return dir.empty() ? std::string() : dir + "input.json";
}

void ControlsMenu::Start() {
  if (controlsPanel) controlsPanel->SetActive(false);
}

void ControlsMenu::OnDestroy() {
  // The wait is held by InputCapture, outside this object, so it has to be ended here when the
  // menu goes away in the middle of one.
  if (!listeningRow.empty()) InputCapture::Cancel();
}

void ControlsMenu::OpenControls() {
  if (!controlsPanel) return;
  // Remembers just the entities that were active, so closing does not switch on something that was
  // hidden before. Opening twice adds nothing, as the entities are inactive by then.
  for (auto& e : hiddenWhileOpen)
    if (e && e->activeSelf()) {
      e->SetActive(false);
      hiddenByPanel.push_back(e);
    }
  controlsPanel->SetActive(true);
  Refresh();
  Say("Choose KEY or PAD for an action");
  if (firstButton) engine::EventSystem::SetSelected(firstButton.get());
}

void ControlsMenu::CloseControls() {
  if (!listeningRow.empty()) InputCapture::Cancel();
  listeningRow.clear();
  // Called directly so that the highlight goes at once rather than with the next Update.
  ShowListening();
  if (controlsPanel) controlsPanel->SetActive(false);
  for (auto& e : hiddenByPanel)
    if (e) e->SetActive(true);
  hiddenByPanel.clear();
  engine::EventSystem::SetSelected(nullptr);
}

void ControlsMenu::ChangeKey(const std::string& row) { Listen(row, false); }
void ControlsMenu::ChangePad(const std::string& row) { Listen(row, true); }

void ControlsMenu::Listen(const std::string& row, bool pad) {
  InputRemap::Slot slot;
  if (!SlotOf(row, slot)) {
    Log::Warningf("ControlsMenu '{}': no action '{}' (rows: Left, Right, Jump, Dash, Crouch, Submit)",
                  entity().path(), row);
    return;
  }
  // A wait already under way simply moves to the new row; ShowListening then dims the old button
  // and lights the new one.
  listeningRow = row;
  listeningPad = pad;
  InputCapture::Begin();
  Say(fmt::format("Press a {} for {} (Escape or BACK stops)", pad ? "pad button" : "key", Label(row)));
  Log::Infof("controls: waiting for a {} for {}", pad ? "pad button" : "key", Label(row));
  ShowListening();
}

// The button that waits is drawn in the panels' highlight (the yellow of the
// column titles) until the press comes or the wait ends.
void ControlsMenu::ShowListening() {
  // The text doubles as the child path of the button, for example "Jump/Pad Button"; empty means
  // no button is lit.
  const std::string now = listeningRow.empty() ? "" : listeningRow + (listeningPad ? "/Pad Button" : "/Key Button");
  // Update calls this every frame, so it returns early unless the waiting button has changed.
  if (now == shownListening || !controlsPanel) return;
  auto light = [&](const std::string& path, bool on) {
    engine::Entity* button = path.empty() ? nullptr : controlsPanel->FindChild(path);
    if (!button) return;
    if (auto* img = button->GetComponent<engine::Image>()) img->color = on ? HIGHLIGHT_PLATE : engine::Color::White();
    if (engine::Entity* label = button->FindChild("Text"))
      if (auto* t = label->GetComponent<engine::Text>()) t->color = on ? HIGHLIGHT_TEXT : engine::Color::White();
  };
  light(shownListening, false);
  light(now, true);
  shownListening = now;
}

void ControlsMenu::Update() {
  // Comes before the early return, so a highlight left by a wait that ended in the last frame is
  // still removed.
  ShowListening();
  if (listeningRow.empty()) return;
  if (InputCapture::TakeCancelled()) {
    Say(fmt::format("{} not changed", Label(listeningRow)));
    listeningRow.clear();
    return;
  }
  auto pressed = InputCapture::Take();
  if (!pressed) {
    if (!InputCapture::waiting()) listeningRow.clear();  // cancelled elsewhere
    return;
  }
  Apply(*pressed);
}

void ControlsMenu::Apply(const InputCapture::Pressed& pressed) {
  // The row is copied and cleared first, so every way out below ends the wait, except the
  // wrong-device case, which puts it back.
  const std::string row = listeningRow;
  listeningRow.clear();
  InputRemap::Slot slot;
  SlotOf(row, slot);
  if (pressed.pad != listeningPad) {
    // A key while waiting for a pad button (or the other way round): wait on.
    listeningRow = row;
    InputCapture::Begin();
    return;
  }
  // Works on a copy: a refused or unsaved change leaves the bindings in use as they were.
  engine::InputBindings bindings = engine::InputSystem::Get().bindings();
  std::string reason;
  const bool taken = pressed.pad ? InputRemap::SetPadButton(bindings, slot, pressed.button, reason)
                                 : InputRemap::SetKey(bindings, slot, pressed.key, reason);
  const std::string what = pressed.pad ? "pad " + InputRemap::PadNames({pressed.button})
                                       : InputRemap::KeyNames({pressed.key});
  if (!taken) {
    Say(fmt::format("{} not changed: {}", Label(row), reason));
    Log::Infof("controls: {} refused for {}: {}", what, Label(row), reason);
    return;
  }
  const std::string file = UserInputFile();
  std::string error;
  if (file.empty()) error = "there is no configuration folder to keep it in";
  // Save is skipped when the folder is missing. The second error.empty() supplies a text when Save
  // fails without giving one.
  if (error.empty() && !InputRemap::Save(bindings, slot, pressed.pad, file, error) && error.empty())
    error = "cannot save";
  if (!error.empty()) {
    // The path is in the log; the panel keeps to what fits on it.
    Say(fmt::format("{} not kept: the key map cannot be written (see the log)", what));
    Log::Warningf("controls: {} for {} not kept: {}", what, Label(row), error);
    return;
  }
  // Goes live after the save has succeeded, and before Refresh, which reads the labels from the
  // input system.
  engine::InputSystem::Get().SetBindings(std::move(bindings));
  Refresh();
  Say(fmt::format("{} is now {}", Label(row), what));
  Log::Infof("controls: {} is now {} (kept in {})", Label(row), what, file);
}

void ControlsMenu::ResetControls() {
  if (!listeningRow.empty()) InputCapture::Cancel();
  listeningRow.clear();
  std::vector<std::string> entries;
  for (const std::string& row : Rows()) {
    InputRemap::Slot slot;
    SlotOf(row, slot);
    for (std::string& e : InputRemap::Entries(slot)) entries.push_back(std::move(e));
  }
  const std::string file = UserInputFile();
  std::string error;
  // Without a file there is nothing to forget, and the reset goes on. If the file cannot be
  // written, the return comes before the reload, so the current bindings stay.
  if (!file.empty() && !InputRemap::Forget(entries, file, error)) {
    Say("Defaults not restored: the key map cannot be written (see the log)");
    Log::Warningf("controls: defaults not restored: {}", error);
    return;
  }
  // The map as the next start reads it: the shipped one, with what is left of the player's.
  engine::InputSystem::Get().LoadConfiguredBindings();
  Refresh();
  Say("Default keys and pad buttons are back");
  Log::Infof("controls: default keys and pad buttons restored{}", file.empty() ? "" : " (" + file + ")");
}

// Rebuilds the key and pad texts from the bindings in use, so it must be called after each change
// to them.
void ControlsMenu::Refresh() {
  if (!controlsPanel) return;
  const engine::InputBindings& b = engine::InputSystem::Get().bindings();
  for (const std::string& row : Rows()) {
    InputRemap::Slot slot;
    SlotOf(row, slot);
    engine::Entity* e = controlsPanel->FindChild(row);
    SetText(e, "Keys Text", InputRemap::KeyNames(InputRemap::Keys(b, slot)));
    SetText(e, "Pad Text", InputRemap::PadNames(InputRemap::PadButtons(b, slot)));
  }
}

void ControlsMenu::Say(const std::string& message) {
  if (messageText) messageText->text = message;
}

}  // namespace game
