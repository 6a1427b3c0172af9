#pragma once
// What an advert load asks for: key/value extras for the ad network and the
// child-directed treatment flag. Built fresh for every load.
#include <map>
#include <string>

namespace engine {

struct AdRequest {
  std::map<std::string, std::string> extras;
  bool tagForChildDirectedTreatment = false;

  AdRequest& AddExtra(const std::string& key, const std::string& value) {
    extras[key] = value;
    return *this;
  }
  AdRequest& TagForChildDirectedTreatment(bool tag) {
    tagForChildDirectedTreatment = tag;
    return *this;
  }
  /// "key=value ... child=0|1", extras sorted by key (logs and recorded calls).
  std::string Describe() const {
    std::string out;
    for (auto& [k, v] : extras) out += k + "=" + v + " ";
    return out + "child=" + (tagForChildDirectedTreatment ? "1" : "0");
  }
};

}  // namespace engine
