#pragma once
// The game's configuration values: identifiers, store hosts, advert settings,
// input and platform overrides.
//
// File format: `data/config.json` is a JSON object of nested objects, and a
// value is addressed by its dotted path:
//     { "store": { "iosHost": "apps.apple.com" } }   ->  GetString("store.iosHost")
// A key written with dots ({"store.iosHost": "..."}) means the same nested
// path, so either spelling works in both files.
//
// The user may put a `config.json` of the same form in their configuration
// folder (the folder of the preference store). Its entries replace the shipped
// ones value by value (nested objects are merged; null removes a value). A
// broken override file is reported and ignored.
//
// Values the game reads (see data/config.json):
//   app.identifier            package / bundle identifier
//   store.androidWebHost      web host of the Android store
//   store.iosHost             host of the iOS store
//   store.iosAppId            the iOS store's numeric id of the app (digits)
//   ads.enabled               false switches every advert off
//   ads.interstitialId, ads.rewardedId, ads.secondServiceGameId
//   ads.desktopCardSeconds    how long a desktop interstitial card stays up
//   ads.desktopVideoSeconds   countdown of a desktop video card before "close"
//   ads.interstitialMinSeconds  least real time from a card's close to the
//                             next desktop interstitial (180)
//   ads.interstitialStartSeconds  no desktop interstitial this long after the
//                             game starts (60)
//   probe.host                host (and optional :port) of the product-search
//                             service; empty: the probe sends nothing
//   probe.connectTimeoutSeconds, probe.timeoutSeconds
//                             HTTP time-outs (5 and 10 by default)
//   probe.caFile              optional PEM file of the certificates to trust
//   input.onScreenControls    "auto" | "on" | "off"
//   platform                  optional: "android" | "iphone" | "desktop"
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Configuration {
 public:
  /// The configuration the game reads.
  static Configuration& Get();
  /// The user's configuration folder (SDL's pref path, ending in a separator);
  /// empty when the platform has none.
  static std::string DefaultUserDir();

  /// Replaces all values with `<dataDir>/config.json` and then the entries of
  /// `<userDir>/config.json` if that file exists (userDir may be empty).
  /// Returns false, with an error logged, when the shipped file is missing or
  /// broken; the override is still applied then.
  bool Load(const std::string& dataDir, const std::string& userDir);

  /// Reads the text of a configuration file (a JSON object; dotted keys are
  /// expanded into nested objects); false with "NAME...: what" when it is unusable.
  static bool Parse(std::string_view text, const std::string& name, nlohmann::json& out, std::string& error);

  /// A value of the wrong type gives the default and a warning.
  std::string GetString(const std::string& key, const std::string& def = "") const;
  bool GetBool(const std::string& key, bool def = false) const;
  double GetNumber(const std::string& key, double def = 0.0) const;
  bool Has(const std::string& key) const;
  /// A time in seconds the game reads (the desktop advert cards' times from 0
  /// to 3600, the interstitial caps from 0 to a year, the probe's time-outs
  /// from 0.001 to 86400): a value outside its
  /// range, or not a number, gives `def` with an error naming key and range.
  double GetSeconds(const std::string& key, double def) const;
  /// The same check for `--check-data`: a message for each time in `values`
  /// (a configuration file's contents, named `file`) that is out of range.
  static std::vector<std::string> CheckSeconds(const nlohmann::json& values, const std::string& file);

  /// Sets one value by dotted path (tests, command-line overrides).
  void Set(const std::string& key, nlohmann::json value);
  /// Removes every value.
  void Clear() {
    values_ = nlohmann::json::object();
    ++revision_;
  }
  const nlohmann::json& Values() const { return values_; }
  /// Grows with every change (Load, Set, Clear): readers that keep a value
  /// read every frame look it up again only when this moved.
  unsigned revision() const { return revision_; }

 private:
  const nlohmann::json* Find(const std::string& key) const;

  nlohmann::json values_ = nlohmann::json::object();
  unsigned revision_ = 0;
};

}  // namespace engine
