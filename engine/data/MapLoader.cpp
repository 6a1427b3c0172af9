/*
 * Turns the XML text of a Tiled map into a staging scene and later copies that scene into a live
 * one. MapLoader hands the text to a one-use MapBuilder, whose Run reads the map's settings, the
 * tilesets, then layers and objects in document order, and after that applies object properties
 * and parents. This order matters: tile ids are checked against the tilesets, and links need every
 * object in objectIndex_. Problems go into a list shared with the caller; reading mostly goes on
 * after one, but a single entry makes Run return null. PreparedMap::Build copies the staging
 * scene, and InputsUnchanged tells whether a loaded map still matches its files.
 */
#include "engine/data/MapLoader.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonFile.h"
#include "engine/core/RequiredLinks.h"
#include "engine/core/Scene.h"
#include "engine/data/FieldAssigner.h"
#include "engine/data/LayerLookup.h"
#include "engine/data/Suggestions.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/data/TileRects.h"
#include "engine/data/TilesetData.h"
#include "engine/data/TilemapBridge.h"
#include "engine/render/ParallaxLayer.h"

namespace engine {
using nlohmann::json;

namespace {
// Turns Tiled's pixels into world units: an x of 24 pixels becomes 1.5 units.
constexpr float kPixelsPerUnit = 16.0f;
// Run refuses maps with another tile size, which makes one map cell exactly one world unit. It is
// also the default tile size of a tileset.
constexpr int kTileSize = 16;
// 4,194,304 cells, such as 2048 x 2048. At four bytes per tile id the raw data of a layer stays
// within 16 MiB.
constexpr long long kMaxCells = 1 << 22;  // per layer: far beyond any level, small enough to allocate
constexpr int kMaxGroupDepth = 32;
constexpr long long kMaxTilePixels = 4096;     // a tile's side, spacing or margin
constexpr long long kMaxImagePixels = 65536;   // a tileset image's side
constexpr long long kMaxTileCount = 1 << 24;   // tiles in one tileset
// Counted per map from startCount_, so messages the caller already had in the list do not use it
// up.
constexpr size_t kMaxProblems = 100;
// ApplyObject handles these names itself and ApplyFieldProperties skips them. A component field
// that shares one of the names is reached with the "Type.field" form.
const std::vector<std::string> kReservedObjectProperties = {"tag", "layer", "active", "parent"};
// ReadTileLayer handles these names; what is left goes to the fields of the layer's components.
const std::vector<std::string> kReservedTileLayerProperties = {"collision", "tag", "layer", "active"};

// Succeeds when the whole text, blanks around it aside, is one decimal number that fits; a leading
// '-' is accepted and a leading '+' is not. `out` may change even on failure: "12x" stores 12 and
// returns false.
bool ParseLong(std::string_view s, long long& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\r' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

/// Tiled writes colours as "#AARRGGBB" or "#RRGGBB".
bool ParseTiledColor(std::string_view text, Color& out) {
  // Parsed into a local first, so `out` keeps its value when the text is no colour.
  Color c;
  if (!ParseHexColor(text, c)) return false;
  // Nine characters are '#' and eight digits. "#80FF0000" is first read as r=80 g=FF b=00 a=00;
  // the rotation gives r=FF g=00 b=00 a=80, a half transparent red.
  if (text.size() == 9) out = {c.g, c.b, c.a, c.r};  // parsed as rr gg bb aa: rotate from aa rr gg bb
  else out = c;
  return true;
}

// Collects six bits per character and writes a byte as soon as eight are there. "TWFu" gives
// "Man": after 'W' twelve bits are held, one byte goes out and four stay. The amount of padding is
// not checked and leftover bits are dropped; DecodeTiles compares the byte count afterwards.
bool DecodeBase64(std::string_view in, std::string& out) {
  // Gives a character's place in the base64 alphabet, 0 to 63, or -1 for one that is not part of
  // it.
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  out.clear();
  // Bits already written stay above the low `bits` bits and shift out at the top in time. Being
  // unsigned, the shift may drop them, and the mask below keeps them out of the output.
  unsigned buffer = 0;
  int bits = 0;
  bool padding = false;
  for (char c : in) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    // After the first '=' only blanks and further '=' are accepted; another data character makes
    // the text invalid.
    if (c == '=') {
      padding = true;
      continue;
    }
    int v = value(c);
    if (v < 0 || padding) return false;
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xff));
    }
  }
  return true;
}

/// Inflates zlib or gzip data into exactly `expected` bytes.
bool Inflate(const std::string& in, size_t expected, std::string& out, std::string& error) {
  out.assign(expected + 1, '\0');  // one spare byte reveals data that is too long
  z_stream zs{};
  // 15 is the largest window, and adding 32 lets zlib tell a zlib header from a gzip one, so both
  // compressions share this code.
  if (inflateInit2(&zs, 15 + 32) != Z_OK) {
    error = "cannot start decompression";
    return false;
  }
  // zlib declares its input pointer without const, but inflate only reads from it.
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  // All input and all output space are given at once, so a complete stream ends in this one call.
  // Any result other than Z_STREAM_END counts as a failure.
  int rc = inflate(&zs, Z_FINISH);
  size_t produced = out.size() - zs.avail_out;
  // Called before the result is judged, so the failing path releases the stream's state too.
  // `produced` has to be taken from `zs` first.
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) {
    // With the spare byte filled there is more data than the layer has cells. A stream that merely
    // stops early leaves it unfilled and is reported as damaged.
    error = rc == Z_BUF_ERROR && produced > expected ? "the tile data is longer than the layer"
                                                      : "the compressed tile data is damaged";
    return false;
  }
  // Success means that the stream ended, not that it held `expected` bytes. Shorter data comes
  // back shorter, and DecodeTiles refuses it by its size.
  out.resize(produced);
  return true;
}

/// "file:line" for a byte offset of the file's text (pugixml reports -1 when it has none).
std::string LineRef(const std::string& display, std::string_view text, ptrdiff_t offset) {
  // An offset of -1 is treated as the start of the text, since a negative value cast to size_t
  // would become a huge one.
  return display + ":" + std::to_string(PositionAt(text, static_cast<size_t>(std::max<ptrdiff_t>(0, offset))).line);
}

/// "file:line:column: malformed XML: ..." for a failed parse.
std::string MalformedXml(const std::string& display, std::string_view text, const pugi::xml_parse_result& r) {
  TextPosition p = PositionAt(text, static_cast<size_t>(std::max<ptrdiff_t>(0, r.offset)));
  return display + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": malformed XML: " + r.description();
}

/// Finds the first node whose element name, attributes or text are not valid
/// UTF-8 (Tiled writes UTF-8; anything else is damage). Iterative, so deep
/// documents are safe.
class BadTextFinder : public pugi::xml_tree_walker {
 public:
  // `found` and `what` describe the first bad node, and both stay empty when the whole tree is
  // valid; CheckText tests `found`.
  pugi::xml_node found;
  std::string what;

  // Returning false ends pugixml's walk, so the first fault is the one that gets reported.
  bool for_each(pugi::xml_node& node) override {
    auto bad = [](const char* s) { return FindInvalidUtf8(s) != std::string_view::npos; };
    if (node.type() == pugi::node_element) {
      if (bad(node.name())) what = "an element name";
      for (pugi::xml_attribute a : node.attributes()) {
        if (!what.empty()) break;
        // The name is tested before the value, so when the message for a bad value quotes the
        // name, that name is known to be valid.
        if (bad(a.name())) what = "an attribute name";
        else if (bad(a.value())) what = std::string("attribute '") + a.name() + "'";
      }
    } else if ((node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) && bad(node.value())) {
      what = "its text";
    }
    if (what.empty()) return true;
    // A text node has no element name or attributes, so its parent element is reported in its
    // place.
    found = node.type() == pugi::node_element ? node : node.parent();
    return false;
  }
};

/// "<element> (object 7)" naming where bad text sits, for the message.
std::string DescribeNode(pugi::xml_node node) {
  // The name may itself be the bad text, so it passes through ValidUtf8 before it enters a
  // message.
  std::string out = "<" + ValidUtf8(node.name()) + ">";
  // Climbs to the nearest object, layer or tileset and adds its id when it has one. A bad property
  // of object 7 gives "<property> in object 7"; a bad attribute of the object itself gives
  // "<object> 7".
  for (pugi::xml_node n = node; n; n = n.parent()) {
    std::string_view kind = n.name();
    if (kind == "object" || kind == "layer" || kind == "objectgroup" || kind == "tileset") {
      std::string id = ValidUtf8(n.attribute("id").value());
      if (n != node) out += " in " + std::string(kind) + (id.empty() ? "" : " " + id);
      else if (!id.empty()) out += " " + id;
      break;
    }
  }
  return out;
}

/// True when every string the parser can make of `text` is plain ASCII: the
/// text is ASCII without NUL bytes (which could announce UTF-16) and without
/// character references ("&#...;" may name any code point). Tested eight
/// bytes at a time, as the tile data makes most of a map's text.
bool ParsesToAscii(std::string_view text) {
  // kLow holds 0x01 in each byte and kHigh holds 0x80, so one expression tests eight bytes
  // together.
  constexpr uint64_t kLow = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w;
    // Copied rather than read through a cast pointer, because the text need not be aligned for a
    // 64-bit read.
    std::memcpy(&w, text.data() + i, 8);
    // Taking 1 from a zero byte gives 0xFF, whose high bit survives both masks. A byte such as
    // 0x41 becomes 0x40 and does not. Borrows start only at a zero byte, where the answer is false
    // already.
    if ((w & kHigh) || ((w - kLow) & ~w & kHigh)) return false;  // a high bit, or a zero byte
  }
  // The last bytes, up to seven, that do not fill a whole word.
  for (; i < text.size(); ++i)
    if (text[i] == '\0' || static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return text.find("&#") == std::string_view::npos;
}

/// False, with a problem, when a parsed document holds text that is not UTF-8.
bool CheckText(pugi::xml_document& doc, const std::string& display, std::string_view text,
               std::vector<std::string>& problems) {
  // A quick way out that spares walking the tree. A false answer is no fault yet: "&#233;" also
  // leads to the full walk, which then finds nothing wrong.
  if (ParsesToAscii(text)) return true;
  BadTextFinder finder;
  doc.traverse(finder);
  if (!finder.found) return true;
  // Pushed directly instead of through Problem, because `display` and `text` may belong to an
  // external tileset, while Problem takes its positions from the map's own text.
  problems.push_back(LineRef(display, text, finder.found.offset_debug()) + ": " + DescribeNode(finder.found) +
                     ": " + finder.what + " is not valid UTF-8 text");
  return false;
}

// One custom property as written in the map. `node` is a handle into the parsed document and gives
// messages their position, so a Property must not outlive that document.
struct Property {
  std::string name;
  std::string type;  // "string", "int", "float", "bool", "color", "object", "file", "class"
  std::string value;
  pugi::xml_node node;
};

}  // namespace

// ---------------------------------------------------------------------------

class MapBuilder {
 public:
  // The builder keeps references to the templates, files and problems and a view of the text, so
  // the caller's objects must outlive it.
  MapBuilder(TemplateLibrary& templates, const DataFiles& files, std::string_view text, std::string path,
             std::string display, std::vector<std::string>& problems)
      : templates_(templates), files_(files), text_(text), path_(std::move(path)), display_(std::move(display)),
        problems_(problems) {}

  // Call it once per builder: the tilesets, objects and index are not cleared at its start.
  std::unique_ptr<PreparedMap> Run();

 private:
  // What is remembered about an object between ReadObject, which makes its entity, and the later
  // passes that set fields, parents and notes.
  struct ObjectInfo {
    long long id = 0;
    // Belongs to the staging scene. It is set for each entry in objects_, since ReadObject creates
    // an empty entity when no template supplied one.
    Entity* entity = nullptr;
    // Kept so that properties can be read once all objects exist; valid while Run's document
    // lives.
    pugi::xml_node node;
    std::string label;  // "object 42 (QuestionBlock)"
    std::string cls;    // its template
    // A plain rectangle, whose size ApplyObject passes on to the box collider; tile objects,
    // ellipses, texts, points and polygons are left out.
    bool rectangle = false;
    float width = 0, height = 0;  // pixels
    bool usable = true;           // false when its template could not be used
  };

  // Messages.
  std::string Where(pugi::xml_node node) const {
    // An empty node gives the file name alone, as for a document without a <map> element.
    return node ? LineRef(display_, text_, node.offset_debug()) : display_;
  }
  void Problem(pugi::xml_node node, const std::string& what) {
    // The hundredth message is followed by the closing line, which brings the count to 101. From
    // then on the next test returns early, so the closing line is added once.
    if (problems_.size() - startCount_ == kMaxProblems) problems_.push_back(display_ + ": too many problems; stopping the list here");
    if (problems_.size() - startCount_ > kMaxProblems) return;
    problems_.push_back(Where(node) + ": " + what);
  }
  // Compares with the count at the start of Run, so problems from files loaded earlier do not fail
  // this map.
  bool Failed() const { return problems_.size() > startCount_; }

  // Pieces.
  bool ReadNumberAttr(pugi::xml_node node, const char* name, double& out, const std::string& who, double def = 0);
  std::vector<Property> ReadProperties(pugi::xml_node owner, const std::string& who);
  bool PropertyToJson(const Property& p, json& out, const std::string& who);
  void ReadTilesets(pugi::xml_node map);
  bool ReadTilesetNode(pugi::xml_node ts, const std::string& baseDir, std::string_view text,
                       const std::string& display, TilesetData& out);
  void ReadLayers(pugi::xml_node parentNode, Transform* parent, int depth);
  void ReadTileLayer(pugi::xml_node layer, Transform* parent);
  void ReadImageLayer(pugi::xml_node layer, Transform* parent);
  bool DecodeTiles(pugi::xml_node layer, pugi::xml_node data, long long count, std::vector<unsigned>& gids);
  void ReadObjectLayer(pugi::xml_node group, Transform* parent);
  void ReadObject(pugi::xml_node obj, Transform& layer);
  void ApplyObject(ObjectInfo& o);
  void ApplyParents();
  void FindMissingLinks();
  Entity& LayerEntity(pugi::xml_node layer, Transform* parent);
  /// Sets fields of `entity`'s components from properties (reserved names are
  /// skipped), and of the template's main behaviour when it sits on a child.
  void ApplyFieldProperties(Entity& entity, const std::vector<Property>& props,
                            const std::vector<std::string>& reserved, pugi::xml_node node, const std::string& who,
                            const std::string& templateName = "");
  bool ResolveObjectLink(const json& v, RefBase& ref, std::string& error);
  bool SetFields(Component& c, const json& fields, std::string& error);
  /// The field names of a component's type (a type's Fields list never changes).
  const std::vector<std::string>& FieldNames(Component& c) {
    // Kept per type, so a map with hundreds of equal components collects their names once.
    auto it = fieldNames_.find(typeid(c));
    if (it == fieldNames_.end()) it = fieldNames_.emplace(typeid(c), FieldNamesOf(c)).first;
    // The reference stays valid while more types are added, because an unordered_map does not move
    // its elements. ApplyFieldProperties keeps pointers to these lists.
    return it->second;
  }

  TemplateLibrary& templates_;
  const DataFiles& files_;
  // The map's own text, against which Where turns node offsets into lines. Nodes of an external
  // tileset do not belong to it and must not be passed to Where.
  std::string_view text_;
  std::string path_;
  std::string display_;
  std::vector<std::string>& problems_;
  size_t startCount_ = 0;

  // Empty until Run has accepted the map's size; from then on it owns the staging scene and
  // everything built in it.
  std::unique_ptr<PreparedMap> map_;
  // Borrowed from map_ and valid as long as that is.
  Scene* staging_ = nullptr;
  // The map's size in cells. height_ also turns Tiled's y, which grows downwards from the top,
  // into world y, which grows upwards.
  int width_ = 0, height_ = 0;
  // Ordered by firstGid once ReadTilesets is done.
  std::vector<TilesetData> tilesets_;
  std::vector<ObjectInfo> objects_;
  // Object id to position in objects_. Positions are stored instead of pointers because the vector
  // moves its elements as it grows.
  std::unordered_map<long long, size_t> objectIndex_;
  std::unordered_map<std::type_index, std::vector<std::string>> fieldNames_;
};

// `out` receives a usable number in each case: the default when the attribute is absent, which
// counts as success, and also when it is bad, which is reported. That is why the callers go on
// without looking at the result.
bool MapBuilder::ReadNumberAttr(pugi::xml_node node, const char* name, double& out, const std::string& who,
                                double def) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) {
    out = def;
    return true;
  }
  // The limit of ten million keeps the later sums and conversions to float in a sensible range.
  // The parse has to succeed before `out` is looked at.
  if (!ParseNumberText(a.value(), out) || std::fabs(out) > 1e7) {
    Problem(node, who + ": attribute " + name + "=\"" + a.value() + "\" is not a number in range");
    out = def;
    return false;
  }
  return true;
}

// Returns the properties in file order, each name once. A faulty entry is reported and left out,
// and the others are still returned; an element without properties gives an empty list.
std::vector<Property> MapBuilder::ReadProperties(pugi::xml_node owner, const std::string& who) {
  std::vector<Property> out;
  for (pugi::xml_node p : owner.child("properties").children("property")) {
    Property prop;
    prop.node = p;
    prop.name = p.attribute("name").value();
    prop.type = p.attribute("type") ? p.attribute("type").value() : "string";
    // Without a value attribute the element's text is used, which is where Tiled puts strings that
    // contain line breaks.
    prop.value = p.attribute("value") ? p.attribute("value").value() : p.text().get();
    if (prop.name.empty()) {
      Problem(p, who + ": a property without a name");
      continue;
    }
    // The first entry keeps its value, and the repeated one is dropped after the report.
    if (std::any_of(out.begin(), out.end(), [&](const Property& q) { return q.name == prop.name; })) {
      Problem(p, who + ": property '" + prop.name + "' is given twice");
      continue;
    }
    out.push_back(std::move(prop));
  }
  return out;
}

// Converts a property into the JSON form FieldAssigner reads. An object property "12" becomes
// {"object": 12}, and the colour "#FF0000FF" becomes [0, 0, 1, 1], opaque blue. On failure the
// problem is already reported and `out` is untouched.
bool MapBuilder::PropertyToJson(const Property& p, json& out, const std::string& who) {
  const std::string& v = p.value;
  // Returns false in each case, so a branch can report and leave in one statement.
  auto bad = [&](const char* expected) {
    Problem(p.node, who + ": property '" + p.name + "' (" + p.type + ") has value \"" + v + "\", not " + expected);
    return false;
  };
  // Text stays text here; SetFields turns on textValues, so "3" can still reach a number field.
  if (p.type == "string" || p.type == "file") {
    out = v;
  } else if (p.type == "int") {
    long long n;
    if (!ParseLong(v, n)) return bad("a whole number");
    out = n;
  } else if (p.type == "float") {
    double d;
    if (!ParseNumberText(v, d)) return bad("a number");
    out = d;
  } else if (p.type == "bool") {
    if (v == "true") out = true;
    else if (v == "false") out = false;
    else return bad("true or false");
  } else if (p.type == "color") {
    Color c;
    if (!ParseTiledColor(v, c)) return bad("a colour #AARRGGBB");
    out = json::array({c.r, c.g, c.b, c.a});
  } else if (p.type == "object") {
    // An empty value keeps the id at 0, which ResolveObjectLink takes as "no object" and uses to
    // clear the link.
    long long id = 0;
    if (!v.empty() && !ParseLong(v, id)) return bad("an object id");
    out = json{{"object", id}};
  } else {
    Problem(p.node, who + ": property '" + p.name + "' has type '" + p.type +
                        "', which maps cannot use (use bool, int, float, string, color, object or file)");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- tilesets

bool MapBuilder::ReadTilesetNode(pugi::xml_node ts, const std::string& baseDir, std::string_view text,
                                 const std::string& display, TilesetData& out) {
  // `text` and `display` describe the file that holds `ts`, either the map or a .tsx file, so
  // messages are placed by them and not through Problem. The result is false when the tileset
  // cannot be used for looking up tiles.
  bool ok = true;
  auto report = [&](pugi::xml_node n, const std::string& what) {
    // Follows the same limit as Problem, but stops without adding a closing line.
    if (problems_.size() - startCount_ < kMaxProblems)
      problems_.push_back(LineRef(display, text, n.offset_debug()) + ": " + what);
  };
  // `fail` makes the caller drop the tileset, while `report` alone keeps it, so that its tile ids
  // are not reported again by each layer that uses them. Either one still keeps the map from
  // loading.
  auto fail = [&](pugi::xml_node n, const std::string& what) {
    report(n, what);
    ok = false;
  };
  out.name = ts.attribute("name").value();
  std::string who = "tileset '" + out.name + "'";
  // Every size is read into a bounded range, so the products below (and the
  // renderer's source rectangles) cannot overflow.
  auto size = [&](pugi::xml_node n, const char* attr, int def, long long lo, long long hi, int& field) {
    // An absent attribute takes the default without a range test. A bad one is reported and then
    // replaced by the default, so the sums below work with bounded numbers.
    pugi::xml_attribute a = n.attribute(attr);
    long long v = def;
    if (a && (!ParseLong(a.value(), v) || v < lo || v > hi)) {
      fail(n, who + ": " + attr + "=\"" + a.value() + "\" is not a whole number from " + std::to_string(lo) + " to " +
                  std::to_string(hi));
      v = def;
    }
    field = static_cast<int>(v);
  };
  // Tile sides start at 1 and spacing at 0, so the divisors below, side plus spacing, cannot be
  // zero.
  size(ts, "tilewidth", kTileSize, 1, kMaxTilePixels, out.tileWidth);
  size(ts, "tileheight", kTileSize, 1, kMaxTilePixels, out.tileHeight);
  size(ts, "spacing", 0, 0, kMaxTilePixels, out.spacing);
  size(ts, "margin", 0, 0, kMaxTilePixels, out.margin);
  size(ts, "columns", 0, 0, kMaxImagePixels, out.columns);
  size(ts, "tilecount", 0, 0, kMaxTileCount, out.tileCount);
  if (pugi::xml_node image = ts.child("image")) {
    std::string source = image.attribute("source").value();
    if (source.empty()) fail(image, who + ": the image has no source");
    out.imagePath = JoinPath(baseDir, source);
    size(image, "width", 0, 0, kMaxImagePixels, out.imageWidth);
    size(image, "height", 0, 0, kMaxImagePixels, out.imageHeight);
    if (!source.empty() && !files_.exists(out.imagePath)) fail(image, who + ": missing image '" + out.imagePath + "'");
    else if (std::string why; !source.empty() && files_.checkImage && !files_.checkImage(out.imagePath, why))
      report(image, who + ": image '" + out.imagePath + "' cannot be used: " + why);  // the tiles stay known
    // Widened to long long so that the sums and products below are not computed in int.
    const long long margin = out.margin, spacing = out.spacing;
    // Used when the file gives no column count. The last column has no gap after it, hence the
    // added spacing: 271 pixels with 16 pixel tiles and spacing 1 give (271 + 1) / 17 = 16
    // columns. An image smaller than its margins gives 0.
    if (out.columns <= 0 && out.imageWidth > 0)
      out.columns = static_cast<int>(std::max(0LL, (out.imageWidth - 2 * margin + spacing) / (out.tileWidth + spacing)));
    // Rows are worked out like columns. The product is compared with the limit while still a long
    // long, before it is narrowed to int.
    if (out.tileCount <= 0 && out.columns > 0 && out.imageHeight > 0) {
      long long rows = std::max(0LL, (out.imageHeight - 2 * margin + spacing) / (out.tileHeight + spacing));
      long long count = out.columns * rows;
      if (count > kMaxTileCount) fail(image, who + ": the image holds more than " + std::to_string(kMaxTileCount) + " tiles");
      else out.tileCount = static_cast<int>(count);
    }
  } else {
    // A collection of single images, one per tile.
    for (pugi::xml_node tile : ts.children("tile")) {
      // An absent id becomes -1 and is refused below.
      int id = tile.attribute("id").as_int(-1);
      pugi::xml_node image = tile.child("image");
      if (!image) continue;
      // The id is used as an index into tileImages, so the upper bound limits how far a single
      // tile can make that list grow.
      if (id < 0 || id >= (1 << 20)) {
        fail(tile, who + ": tile id '" + tile.attribute("id").value() + "' is not valid");
        continue;
      }
      std::string path = JoinPath(baseDir, image.attribute("source").value());
      if (!files_.exists(path)) fail(image, who + ": missing image '" + path + "'");
      else if (std::string why; files_.checkImage && !files_.checkImage(path, why))
        report(image, who + ": image '" + path + "' cannot be used: " + why);
      // Ids may have gaps: tiles 0 and 3 give four entries, of which 1 and 2 stay empty.
      if (static_cast<int>(out.tileImages.size()) <= id) out.tileImages.resize(id + 1);
      out.tileImages[id] = path;
    }
    // The count must reach past the highest id. With tiles 0 and 3 the file may say tilecount 2,
    // but ids up to 3 are in use, so it becomes 4.
    out.tileCount = std::max(out.tileCount, static_cast<int>(out.tileImages.size()));
    if (out.tileImages.empty()) fail(ts, who + ": the tileset has no image");
  }
  return ok;
}

// Reads tilesets written in the map itself and those in external .tsx files into tilesets_. A
// tileset that cannot be used is reported and skipped, and the rest are still read.
void MapBuilder::ReadTilesets(pugi::xml_node map) {
  for (pugi::xml_node ts : map.children("tileset")) {
    TilesetData data;
    long long first = 0;
    // Must fit the id part of a cell value, since kTileIdMask is applied to each cell before a
    // tileset is looked up.
    if (!ParseLong(ts.attribute("firstgid").value(), first) || first < 1 || first > static_cast<long long>(kTileIdMask)) {
      Problem(ts, "tileset: firstgid must be a positive number");
      continue;
    }
    std::string source = ts.attribute("source").value();
    if (!source.empty()) {
      std::string tsxPath = JoinPath(ParentDir(path_), source);
      if (map_) map_->AddSourceFiles({tsxPath});
      std::string tsxText;
      if (!files_.read(tsxPath, tsxText)) {
        Problem(ts, "missing tileset '" + tsxPath + "'");
        continue;
      }
      // Lives for this one tileset. `data` holds copies of what is needed, so nothing may keep a
      // node of this document.
      pugi::xml_document doc;
      pugi::xml_parse_result r = doc.load_buffer(tsxText.data(), tsxText.size());
      if (!r) {
        // Added directly because the position refers to the .tsx text and not to the map's.
        problems_.push_back(MalformedXml(tsxPath, tsxText, r));
        continue;
      }
      if (!CheckText(doc, tsxPath, tsxText, problems_)) continue;
      pugi::xml_node root = doc.child("tileset");
      if (!root) {
        Problem(ts, "'" + tsxPath + "' is not a tileset");
        continue;
      }
      // Image paths in a .tsx file are relative to that file's folder, and those in the map are
      // relative to the map's.
      if (!ReadTilesetNode(root, ParentDir(tsxPath), tsxText, tsxPath, data)) continue;
    } else if (!ReadTilesetNode(ts, ParentDir(path_), text_, display_, data)) {
      continue;
    }
    data.firstGid = static_cast<int>(first);
    // Two tilesets with the same first id would claim the same tiles, so the later one is refused.
    auto same = std::find_if(tilesets_.begin(), tilesets_.end(), [&](const TilesetData& t) { return t.firstGid == first; });
    if (same != tilesets_.end()) {
      Problem(ts, "tileset '" + data.name + "': firstgid " + std::to_string(first) + " is already the first tile of tileset '" +
                      same->name + "'");
      continue;
    }
    tilesets_.push_back(std::move(data));
  }
  // The order by first id then holds whatever order the file lists the tilesets in.
  std::sort(tilesets_.begin(), tilesets_.end(), [](auto& a, auto& b) { return a.firstGid < b.firstGid; });
}

// ---------------------------------------------------------------- layers

Entity& MapBuilder::LayerEntity(pugi::xml_node layer, Transform* parent) {
  // Creates the entity that stands for a layer or group. Being a child of its group's entity, it
  // adds its own offset to the group's. Tiled's offset is in pixels with y down, so offsety 8
  // becomes -0.5 units.
  Entity& e = staging_->CreateEntity(layer.attribute("name").value(), parent);
  double ox = 0, oy = 0;
  std::string who = "layer '" + e.name() + "'";
  ReadNumberAttr(layer, "offsetx", ox, who);
  ReadNumberAttr(layer, "offsety", oy, who);
  e.transform().SetLocalPosition({static_cast<float>(ox) / kPixelsPerUnit, -static_cast<float>(oy) / kPixelsPerUnit, 0});
  return e;
}

// Handles the children in document order and calls itself for groups, so the order of entities
// follows the file. Other elements, such as tilesets and properties, are passed over.
void MapBuilder::ReadLayers(pugi::xml_node parentNode, Transform* parent, int depth) {
  // Each nested group is one more recursive call, so the limit also bounds the stack use.
  if (depth > kMaxGroupDepth) {
    Problem(parentNode, "layer groups are nested too deeply");
    return;
  }
  for (pugi::xml_node n : parentNode.children()) {
    std::string kind = n.name();
    if (kind == "layer") {
      ReadTileLayer(n, parent);
    } else if (kind == "objectgroup") {
      ReadObjectLayer(n, parent);
    } else if (kind == "group") {
      Entity& e = LayerEntity(n, parent);
      // A group takes no custom properties, so each one is reported rather than silently dropped.
      for (auto& p : ReadProperties(n, "group '" + e.name() + "'"))
        Problem(p.node, "group '" + e.name() + "': unknown property '" + p.name + "'");
      ReadLayers(n, &e.transform(), depth + 1);
    }
    else if (kind == "imagelayer") {
      ReadImageLayer(n, parent);
    }
  }
}

// An image layer: a background picture drawn behind the tiles, scrolling by
// its parallax factor (Tiled's parallaxx / parallaxy, measured from the map's
// parallax origin) and repeating sideways with repeatx.
void MapBuilder::ReadImageLayer(pugi::xml_node layer, Transform* parent) {
  Entity& e = LayerEntity(layer, parent);
  const std::string who = "image layer '" + e.name() + "'";
  // An image layer is set up from Tiled's own attributes alone, so custom properties on it are
  // reported as unknown.
  for (auto& p : ReadProperties(layer, who)) Problem(p.node, who + ": unknown property '" + p.name + "'");
  pugi::xml_node image = layer.child("image");
  const std::string source = image ? image.attribute("source").value() : "";
  if (source.empty()) {
    Problem(layer, who + ": the layer has no image");
    return;
  }
  const std::string path = JoinPath(ParentDir(path_), source);
  if (!files_.exists(path)) {
    Problem(image, who + ": missing image '" + path + "'");
    return;
  }
  // The check runs only when the caller supplied one; without it an existing file is enough.
  if (std::string why; files_.checkImage && !files_.checkImage(path, why)) {
    Problem(image, who + ": image '" + path + "' cannot be used: " + why);
    return;
  }
  double w = 0, h = 0, px = 1, py = 1, ox = 0, oy = 0, opacity = 1, originX = 0, originY = 0;
  ReadNumberAttr(image, "width", w, who);
  ReadNumberAttr(image, "height", h, who);
  ReadNumberAttr(layer, "parallaxx", px, who, 1);
  ReadNumberAttr(layer, "parallaxy", py, who, 1);
  ReadNumberAttr(layer, "offsetx", ox, who);
  ReadNumberAttr(layer, "offsety", oy, who);
  ReadNumberAttr(layer, "opacity", opacity, who, 1);
  // The parallax origin is an attribute of the map element, so it is fetched from the document's
  // root and not from the layer.
  pugi::xml_node map = layer.root().child("map");
  ReadNumberAttr(map, "parallaxoriginx", originX, "map");
  ReadNumberAttr(map, "parallaxoriginy", originY, "map");
  // The size comes from the XML and not from the image, and without it the picture's extent in
  // world units is unknown.
  if (w <= 0 || h <= 0) {
    Problem(image, who + ": the image needs its width and height (Tiled writes them)");
    return;
  }
  // The component is made through its registered type, so an unregistered one is a reported
  // problem and not a crash on a null type.
  const ComponentType* type = ComponentRegistry::Instance().Find(typeid(ParallaxLayer));
  if (!type) {
    Problem(layer, who + ": component type 'ParallaxLayer' is not registered");
    return;
  }
  auto& p = static_cast<ParallaxLayer&>(e.Attach(type->create()));
  const std::string dataDir = JoinPath(Assets::DataDir(), ".") + "/";
  // A path inside the data folder is stored relative to it, others as they are. With the prefix
  // "data/", "data/img/sky.png" becomes "img/sky.png".
  p.SetImage(path.starts_with(dataDir) ? path.substr(dataDir.size()) : path);
  const float k = static_cast<float>(kPixelsPerUnit);
  // Tiled's y of 0 is the top of the map, which is height_ in world units. In a map 15 cells high,
  // an offset of 32 pixels down puts the top edge at 15 - 2 = 13.
  p.topLeft = {static_cast<float>(ox) / k, height_ - static_cast<float>(oy) / k};
  p.size = {static_cast<float>(w) / k, static_cast<float>(h) / k};
  p.parallax = {static_cast<float>(px), static_cast<float>(py)};
  p.parallaxOrigin = {static_cast<float>(originX) / k, height_ - static_cast<float>(originY) / k};
  p.repeatX = std::string(layer.attribute("repeatx").value()) == "1";
  // Opacity outside 0 to 1 is pulled to the nearest end without a message.
  p.color.a = static_cast<float>(std::clamp(opacity, 0.0, 1.0));
  // The picture is placed by its own fields: the layer's entity stays at the origin.
  e.transform().SetLocalPosition({0, 0, 0});
}

// Fills `gids` with exactly `count` raw cell values, row by row, with the bits outside kTileIdMask
// still in them. It reads CSV, base64 (plain, zlib or gzip) and <tile> elements, and returns false
// after reporting the first fault.
bool MapBuilder::DecodeTiles(pugi::xml_node layer, pugi::xml_node data, long long count, std::vector<unsigned>& gids) {
  std::string who = "layer '" + std::string(layer.attribute("name").value()) + "'";
  std::string encoding = data.attribute("encoding").value();
  std::string compression = data.attribute("compression").value();
  if (data.child("chunk")) {
    Problem(data, who + ": infinite maps (chunks) are not supported");
    return false;
  }
  gids.clear();
  if (encoding == "csv") {
    std::string_view s = data.text().get();
    // `count` was checked against kMaxCells by ReadTileLayer, so the file cannot ask for an
    // unlimited amount of memory here.
    gids.reserve(static_cast<size_t>(count));
    auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    // The start of the cell being read. Both paths below move it past the comma, and the quick one
    // changes it only once it has accepted a cell.
    size_t start = 0;
    while (start < s.size()) {
      // The usual cell, read at once: blanks, up to ten digits, blanks, then a
      // comma or the end. Anything else goes the careful way below.
      size_t i = start;
      while (i < s.size() && blank(s[i])) ++i;
      // Where the digits begin. Ten are enough for 4294967295, the largest 32-bit value, and
      // cannot overflow `quick`. An eleventh digit is then neither comma nor end, which sends the
      // cell down the careful path.
      const size_t digits = i;
      unsigned long long quick = 0;
      while (i < s.size() && i - digits < 10 && s[i] >= '0' && s[i] <= '9') quick = quick * 10 + (s[i++] - '0');
      const bool number = i > digits;
      while (i < s.size() && blank(s[i])) ++i;
      // " 7 ," passes: a number, then a comma, within 32 bits and with a cell still free. When any
      // of these fails, the careful path reads the same cell again and finds the right message.
      if (number && (i == s.size() || s[i] == ',') && quick <= 0xffffffffULL &&
          static_cast<long long>(gids.size()) < count) {
        gids.push_back(static_cast<unsigned>(quick));
        start = i == s.size() ? s.size() : i + 1;
        continue;
      }
      size_t comma = s.find(',', start);
      std::string_view part = s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
      start = comma == std::string_view::npos ? s.size() : comma + 1;
      long long v;
      if (!ParseLong(part, v)) {
        // Blank text after the last comma is a normal end, as in "1,2,\n". A blank cell between
        // two commas still counts as an error.
        if (comma == std::string_view::npos && part.find_first_not_of(" \t\r\n") == std::string_view::npos) break;
        Problem(data, who + ": tile data \"" + std::string(part.substr(0, 20)) + "\" is not a tile id");
        return false;
      }
      if (v < 0 || v > 0xffffffffLL) {
        Problem(data, who + ": tile id " + std::to_string(v) + " is out of range");
        return false;
      }
      // Tested before adding, so the list does not grow past the layer's cells however long the
      // text is.
      if (static_cast<long long>(gids.size()) >= count) {
        Problem(data, who + ": more tiles than the layer's " + std::to_string(count) + " cells");
        return false;
      }
      gids.push_back(static_cast<unsigned>(v));
    }
  } else if (encoding == "base64") {
    std::string bytes;
    if (!DecodeBase64(data.text().get(), bytes)) {
      Problem(data, who + ": the base64 tile data is damaged");
      return false;
    }
    if (compression == "zlib" || compression == "gzip") {
      std::string raw, error;
      // Each cell takes four bytes, so a layer of 100 cells must unpack to 400.
      if (!Inflate(bytes, static_cast<size_t>(count) * 4, raw, error)) {
        Problem(data, who + ": " + error);
        return false;
      }
      bytes = std::move(raw);
    } else if (!compression.empty()) {
      Problem(data, who + ": compression '" + compression + "' is not supported (use CSV, base64, zlib or gzip)");
      return false;
    }
    // One test for both cases, plain base64 and unpacked data. It also catches a stream that ended
    // properly but holds too few bytes.
    if (static_cast<long long>(bytes.size()) != count * 4) {
      Problem(data, who + ": the tile data holds " + std::to_string(bytes.size() / 4) + " tiles, the layer has " +
                        std::to_string(count) + " cells");
      return false;
    }
    gids.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < gids.size(); ++i) {
      // The cast through unsigned char keeps bytes from 0x80 up from being sign-extended, which
      // would set all the higher bits of the cell value.
      auto b = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i * 4 + k])); };
      // Cells are stored with the lowest byte first: the bytes 05 00 00 80 give 0x80000005.
      // Putting them together by shifts works on any byte order.
      gids[i] = b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
    }
  } else if (encoding.empty()) {
    // The oldest form, one element per cell; an element without a gid is an empty cell.
    for (pugi::xml_node t : data.children("tile")) {
      if (static_cast<long long>(gids.size()) >= count) {
        Problem(data, who + ": more tiles than the layer's " + std::to_string(count) + " cells");
        return false;
      }
      gids.push_back(t.attribute("gid").as_uint(0));
    }
  } else {
    Problem(data, who + ": encoding '" + encoding + "' is not supported (use CSV or base64)");
    return false;
  }
  // Too many cells were refused on the way, so what this catches is data that stops early.
  if (static_cast<long long>(gids.size()) != count) {
    Problem(data, who + ": the tile data holds " + std::to_string(gids.size()) + " tiles, the layer has " +
                      std::to_string(count) + " cells");
    return false;
  }
  return true;
}

// Sets a component's fields from JSON through a FieldAssigner that knows this map's objects and
// templates. On failure `error` holds all its messages joined with "; ".
bool MapBuilder::SetFields(Component& c, const json& fields, std::string& error) {
  FieldContext fc;
  // Needed because properties without a type arrive as strings: "1.5,2" can then fill a vector
  // field.
  fc.textValues = true;
  fc.resolveLink = [this](const json& v, RefBase& ref, std::string& err) { return ResolveObjectLink(v, ref, err); };
  fc.hasTemplate = [this](const std::string& n) { return templates_.HasTemplate(n); };
  fc.templateNames = [this] { return templates_.Names(); };
  // The assigner keeps references to `fields` and `fc`, so both must stay alive until Apply is
  // done.
  FieldAssigner a(fields, fc);
  if (a.Apply(c)) return true;
  error.clear();
  for (auto& e : a.errors()) error += (error.empty() ? "" : "; ") + e;
  return false;
}

// Order of work: check the size, decode the cells, check their ids, read the properties, then
// attach the tilemap and the colliders. A layer without usable tile data is left as an entity with
// no components added here.
void MapBuilder::ReadTileLayer(pugi::xml_node layer, Transform* parent) {
  Entity& e = LayerEntity(layer, parent);
  std::string who = "layer '" + e.name() + "'";
  // The map's size stands in where the layer states none.
  long long w = width_, h = height_;
  if (layer.attribute("width")) ParseLong(layer.attribute("width").value(), w);
  if (layer.attribute("height")) ParseLong(layer.attribute("height").value(), h);
  if (w <= 0 || h <= 0 || w * h > kMaxCells || w > 65535 || h > 65535) {
    Problem(layer, who + ": size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range");
    return;
  }
  std::vector<unsigned> gids;
  pugi::xml_node data = layer.child("data");
  if (!data) {
    Problem(layer, who + ": the layer has no tile data");
    return;
  }
  if (!DecodeTiles(layer, data, w * h, gids)) return;

  // Every tile must come from a tileset of the map.
  int reported = 0;
  // Stops after five messages, so one tileset that failed to load does not fill the whole list
  // with its tiles.
  for (size_t i = 0; i < gids.size() && reported < 5; ++i) {
    int id = static_cast<int>(gids[i] & kTileIdMask);
    if (id == 0) continue;
    if (std::none_of(tilesets_.begin(), tilesets_.end(), [&](const TilesetData& t) { return t.Contains(id); })) {
      // Cells run row by row: in a layer 10 wide, cell 25 is column 5, row 2.
      Problem(data, who + ": tile id " + std::to_string(id) + " at column " + std::to_string(i % w) + ", row " +
                        std::to_string(i / w) + " is in no tileset of the map");
      ++reported;
    }
  }

  auto props = ReadProperties(layer, who);
  bool collision = false;
  std::string tag, layerName;
  for (auto& p : props) {
    json v;
    if (!PropertyToJson(p, v, who)) continue;
    // The reserved switches accept a real bool as well as the text "true" or "false", as a
    // property without a type is a string.
    if (p.name == "collision") {
      if (v.is_boolean()) collision = v.get<bool>();
      else if (v == "true" || v == "false") collision = v == "true";
      else Problem(p.node, who + ": property 'collision' must be true or false");
    } else if (p.name == "tag") {
      if (v.is_string()) tag = v.get<std::string>();
      else Problem(p.node, who + ": property 'tag' must be a string");
    } else if (p.name == "layer") {
      if (v.is_string()) layerName = v.get<std::string>();
      else Problem(p.node, who + ": property 'layer' must be a layer name");
    } else if (p.name == "active") {
      if (v.is_boolean()) e.SetActive(v.get<bool>());
      else if (v == "true" || v == "false") e.SetActive(v == "true");
      else Problem(p.node, who + ": property 'active' must be true or false");
    }
  }
  // Filled in after the loop because properties may come in any order. A tag or layer given in the
  // map wins over these defaults.
  if (collision) {
    if (tag.empty()) tag = "Platform";
    if (layerName.empty()) layerName = "Ground";
  }
  if (!tag.empty()) e.SetTag(tag);
  if (!layerName.empty()) {
    std::string error;
    int index = LayerByName(layerName, error);
    if (index < 0) Problem(layer, who + ": " + error);
    else e.SetLayer(index);
  }

  // Drawing (a hidden layer still collides: that is how invisible walls are made).
  bool visible = std::string_view(layer.attribute("visible").value()) != "0";
  // Only "0" hides a layer, so one without the attribute is drawn.
  if (visible) {
    std::string error;
    if (!AddTilemap(e, static_cast<int>(w), static_cast<int>(h), gids, tilesets_, error)) Problem(layer, who + ": " + error);
  }

  if (collision) {
    std::vector<bool> solid(gids.size());
    // Each cell that holds a tile is solid, whichever tileset it comes from; the bits outside the
    // id are masked off first.
    for (size_t i = 0; i < gids.size(); ++i) solid[i] = (gids[i] & kTileIdMask) != 0;
    const ComponentType* box = ComponentRegistry::Instance().Find("BoxCollider2D");
    if (!box) {
      Problem(layer, who + ": component type 'BoxCollider2D' is not registered");
    } else {
      // Neighbouring cells are merged, so a long floor becomes a few boxes instead of one collider
      // per tile.
      for (const TileRect& r : MergeSolidCells(static_cast<int>(w), static_cast<int>(h), solid)) {
        Component& c = e.Attach(box->create());
        // The box's centre. A cell is one unit, so no scaling is needed: for x 3, y 10, width 4,
        // height 2 in a map 15 high the centre is (5, 15 - 11 = 4).
        float cx = r.x + r.width * 0.5f;
        float cy = static_cast<float>(height_) - (r.y + r.height * 0.5f);
        std::string error;
        if (!SetFields(c, json{{"size", {r.width, r.height}}, {"offset", {cx, cy}}}, error))
          Problem(layer, who + ": BoxCollider2D: " + error);
      }
    }
  }
  // Comes last so that the components attached above are there to receive the fields.
  ApplyFieldProperties(e, props, kReservedTileLayerProperties, layer, who);
}

// The properties set the tag, physics layer and active state of the layer's own entity. The
// objects are then created as its children, so the layer's offset moves them along.
void MapBuilder::ReadObjectLayer(pugi::xml_node group, Transform* parent) {
  Entity& e = LayerEntity(group, parent);
  std::string who = "layer '" + e.name() + "'";
  for (auto& p : ReadProperties(group, who)) {
    json v;
    if (!PropertyToJson(p, v, who)) continue;
    if (p.name == "tag" && v.is_string()) {
      e.SetTag(v.get<std::string>());
    } else if (p.name == "layer" && v.is_string()) {
      std::string error;
      int index = LayerByName(v.get<std::string>(), error);
      if (index < 0) Problem(p.node, who + ": " + error);
      else e.SetLayer(index);
    } else if (p.name == "active" && (v.is_boolean() || v == "true" || v == "false")) {
      e.SetActive(v.is_boolean() ? v.get<bool>() : v == "true");
    } else {
      Problem(p.node, who + ": unknown property '" + p.name + "'" + DidYouMean(p.name, {"tag", "layer", "active"}));
    }
  }
  for (pugi::xml_node obj : group.children("object")) ReadObject(obj, e.transform());
}

// Creates the entity and places it, but leaves the properties to ApplyObject, because a link may
// name an object that comes later in the file.
void MapBuilder::ReadObject(pugi::xml_node obj, Transform& layer) {
  ObjectInfo o;
  o.node = obj;
  // Tiled has stored an object's class under either name, so "class" is used when present and
  // "type" otherwise.
  std::string cls = obj.attribute("class") ? obj.attribute("class").value() : obj.attribute("type").value();
  // Links, parents and messages all go by the id, so an object without one is dropped.
  if (!ParseLong(obj.attribute("id").value(), o.id) || o.id <= 0) {
    Problem(obj, "object without a valid id" + (cls.empty() ? std::string() : " (" + cls + ")"));
    return;
  }
  o.label = "object " + std::to_string(o.id) + (cls.empty() ? std::string() : " (" + cls + ")");
  o.cls = cls;
  // Tested before an entity is built, so a repeated object leaves nothing behind and the first
  // keeps its id.
  if (objectIndex_.count(o.id)) {
    Problem(obj, o.label + ": the id is used twice");
    return;
  }
  if (obj.attribute("template")) {
    Problem(obj, o.label + ": Tiled object templates (.tx) are not supported; give the object a class instead");
    // An unusable object still gets an entity and an index entry below. A parent property that
    // names it is then not reported as pointing at a missing object.
    o.usable = false;
  }

  // The entity: an instance of its template, or an empty marker.
  if (!cls.empty()) {
    std::string error;
    if (!templates_.HasTemplate(cls)) {
      Problem(obj, o.label + ": unknown template '" + cls + "'" + DidYouMean(cls, templates_.Names()));
      o.usable = false;
    } else if (Entity* inst = templates_.Build(*staging_, cls, &layer, error)) {
      o.entity = inst;
      auto& used = map_->templatesUsed_;
      // The list stays sorted, so the binary search finds a template already noted and adds each
      // name once. Adding names elsewhere must keep that order.
      if (auto at = std::lower_bound(used.begin(), used.end(), cls); at == used.end() || *at != cls)
        used.insert(at, cls);
    } else {
      Problem(obj, o.label + ": " + error);
      o.usable = false;
    }
  }
  std::string name = obj.attribute("name").value();
  // An object with no class, or whose template failed, becomes an empty entity. A name from the
  // map replaces the template's only when it is not empty.
  if (!o.entity) o.entity = &staging_->CreateEntity(name, &layer);
  else if (!name.empty()) o.entity->SetName(name);

  // Position: the centre of the rectangle (tile objects hang from their bottom-left corner).
  double x = 0, y = 0, w = 0, h = 0, rot = 0;
  ReadNumberAttr(obj, "x", x, o.label);
  ReadNumberAttr(obj, "y", y, o.label);
  ReadNumberAttr(obj, "width", w, o.label);
  ReadNumberAttr(obj, "height", h, o.label);
  ReadNumberAttr(obj, "rotation", rot, o.label);
  // The gid attribute marks a tile object, which Tiled places by another corner than a rectangle.
  bool tile = obj.attribute("gid");
  // Points, polygons, polylines and shapes of no size are placed at (x, y) itself, with no shift
  // to a centre.
  bool point = obj.child("point") || obj.child("polygon") || obj.child("polyline") || (!tile && w == 0 && h == 0);
  double dx = 0, dy = 0;  // from (x, y) to the centre, in Tiled pixels (y down)
  if (!point) {
    // A tile object without a size counts as one map tile, 16 x 16 pixels.
    if (tile && w == 0 && h == 0) w = h = kTileSize;
    dx = w / 2;
    // With y growing downwards, a tile object's centre lies above its anchor and a rectangle's
    // below it.
    dy = tile ? -h / 2 : h / 2;
  }
  double rad = rot * math::DEG2RAD;
  // Tiled turns an object about (x, y), so the way to the centre is turned too. For x 32, y 48,
  // size 32x16 the centre is (48, 56) unturned and (24, 64) at 90 degrees.
  double cx = x + dx * std::cos(rad) - dy * std::sin(rad);
  double cy = y + dx * std::sin(rad) + dy * std::cos(rad);
  Transform& t = o.entity->transform();
  Vec3 local = t.localPosition();
  // The centre (48, 56) in a map 15 cells high becomes (3, 15 - 3.5 = 11.5). The z value stays as
  // the template set it.
  t.SetLocalPosition({static_cast<float>(cx / kPixelsPerUnit), static_cast<float>(height_ - cy / kPixelsPerUnit), local.z});
  // Tiled counts clockwise and, with y turned upwards, the sign changes. The map's angle is added
  // to the template's own rotation.
  if (rot != 0) t.SetLocalRotation(t.localRotation() - static_cast<float>(rot));
  o.rectangle = !point && !tile && !obj.child("ellipse") && !obj.child("text");
  o.width = static_cast<float>(w);
  o.height = static_cast<float>(h);

  // Stored before the push, when the size still equals the position the object is about to take.
  objectIndex_[o.id] = objects_.size();
  objects_.push_back(std::move(o));
}

// Called by FieldAssigner, through the context set up in SetFields, for each link to another map
// object. It needs the complete objectIndex_, so no link may be set before all layers are read.
bool MapBuilder::ResolveObjectLink(const json& v, RefBase& ref, std::string& error) {
  long long id = 0;
  // Three forms are accepted: {"object": 12}, the number 12 and the text "12". In the last case
  // ParseLong fills `id` inside the condition, which leaves its branch with nothing to do.
  if (v.is_object() && v.contains("object") && v["object"].is_number_integer()) id = v["object"].get<long long>();
  else if (v.is_number_integer()) id = v.get<long long>();
  else if (v.is_string() && ParseLong(v.get<std::string>(), id)) {
  } else {
    error = "expected an object reference, got " + DumpJson(v);
    return false;
  }
  if (id == 0) {
    // Id 0 is Tiled's "no object": it clears a link the template may have set and counts as
    // success.
    ref.SetObject(nullptr);
    return true;
  }
  auto it = objectIndex_.find(id);
  if (it == objectIndex_.end()) {
    error = "reference to missing object " + std::to_string(id);
    return false;
  }
  ObjectInfo& target = objects_[it->second];
  // Refused when the target's entity has nothing of the type the link wants, which is reported
  // with the type's name.
  if (!ref.SetFromEntity(target.entity)) {
    error = target.label + " has no " + ref.TargetTypeName();
    return false;
  }
  return true;
}

namespace {

/// The component a template is named after (variants add a suffix:
/// "QuestionBlockHidden" is a QuestionBlock), depth first from `e`.
Component* MainComponentOf(const Entity& e, const std::string& templateName) {
  // An entity's own components are tried before its children's, and the first match wins.
  for (auto& c : e.components()) {
    const std::string type = c->TypeName();
    // The type name has to be the beginning of the template's name. An empty type name would match
    // everything, so it is excluded first.
    if (!type.empty() && templateName.compare(0, type.size(), type) == 0) return c.get();
  }
  for (Transform* child : e.transform().children())
    if (Component* c = MainComponentOf(child->entity(), templateName)) return c;
  return nullptr;
}

}  // namespace

// Sorts properties to the components they address and sets each component in one go. A name may be
// "field", "Type.field", or either one behind a child path such as "Zone/". Paths are split off
// first and handled by a call for the child.
void MapBuilder::ApplyFieldProperties(Entity& entity, const std::vector<Property>& props,
                                      const std::vector<std::string>& reserved, pugi::xml_node node,
                                      const std::string& who, const std::string& templateName) {
  auto has = [](const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); };
  // Most objects and layers set no fields: then there is nothing to look up.
  if (std::all_of(props.begin(), props.end(), [&](const Property& p) { return has(reserved, p.name); })) return;
  // "Zone/BoxCollider2D.size" sets a field on the object's child "Zone" (a
  // path of child names before the last '/'): a map sizes a part of a
  // template, as the boss's zone, without a copy of the template.
  std::vector<Property> own;
  std::vector<std::pair<std::string, std::vector<Property>>> byChild;
  for (const auto& p : props) {
    // Looks for the last '/' before the first '.', so a slash inside the field part is not taken
    // for a path. "A/B/speed" splits into "A/B" and "speed"; without a dot the whole name is
    // searched.
    const auto slash = p.name.rfind('/', p.name.find('.'));
    // A slash at the very start or end names no child or no field, so the name stays whole and is
    // later reported as unknown.
    if (has(reserved, p.name) || slash == std::string::npos || slash == 0 || slash + 1 == p.name.size()) {
      own.push_back(p);
      continue;
    }
    const std::string path = p.name.substr(0, slash);
    // All properties of one child are gathered, in order of first appearance, so that the child is
    // handled by a single call.
    auto it = std::find_if(byChild.begin(), byChild.end(), [&](const auto& c) { return c.first == path; });
    if (it == byChild.end()) it = byChild.insert(byChild.end(), {path, {}});
    it->second.push_back(p);
    // The copy loses its path but keeps its node, so messages still point at the right place in
    // the map.
    it->second.back().name = p.name.substr(slash + 1);
  }
  for (const auto& [path, childProps] : byChild) {
    Entity* child = entity.FindChild(path);
    if (!child) {
      std::vector<std::string> names;
      for (Transform* t : entity.transform().children()) names.push_back(t->entity().name());
      Problem(childProps.front().node, who + ": no child '" + path + "' for property '" + path + "/" +
                                           childProps.front().name + "'" + DidYouMean(path, names));
      continue;
    }
    // What follows the last slash has no path left, so the child's call does not split again. The
    // empty template name turns off the search for a main behaviour there.
    ApplyFieldProperties(*child, childProps, reserved, node, who + " child '" + path + "'", "");
  }
  // Starts over with the entity's own properties; with no paths among them, this second call goes
  // straight on to the part below.
  if (!byChild.empty()) {
    ApplyFieldProperties(entity, own, reserved, node, who, templateName);
    return;
  }
  // One component that may receive values, with the values gathered for it. `names` points into
  // fieldNames_, and `firstNode` places the message when setting them fails.
  struct Target {
    Component* component;
    std::string type;
    const std::vector<std::string>* names;
    json fields = json::object();
    pugi::xml_node firstNode{};
  };
  std::vector<Target> targets;
  for (auto& c : entity.components()) targets.push_back({c.get(), c->TypeName(), &FieldNames(*c), json::object(), {}});
  // A template's main behaviour may sit below its root (a pipe's on its top
  // platform): the map object's properties reach it all the same.
  if (!templateName.empty()) {
    Component* main = MainComponentOf(entity, templateName);
    // Added only when it sits on another entity. On this one it is in the list already, and a
    // second entry would make each of its fields look ambiguous.
    if (main && &main->entity() != &entity) targets.push_back({main, main->TypeName(), &FieldNames(*main), json::object(), {}});
  }
  // Every name a property could have used here, for suggestions.
  auto allNames = [&] {
    std::vector<std::string> all = reserved;
    for (auto& t : targets) {
      all.insert(all.end(), t.names->begin(), t.names->end());
      for (auto& n : *t.names) all.push_back(t.type + "." + n);
    }
    return all;
  };

  for (auto& p : props) {
    if (has(reserved, p.name)) continue;
    json value;
    if (!PropertyToJson(p, value, who)) continue;
    Target* target = nullptr;
    std::string field = p.name;
    // A dot selects the component by type name, and the first one of that type is taken.
    auto dot = p.name.find('.');
    if (dot != std::string::npos) {
      std::string type = p.name.substr(0, dot);
      field = p.name.substr(dot + 1);
      for (auto& t : targets)
        if (t.type == type) {
          target = &t;
          break;
        }
      if (!target) {
        std::vector<std::string> types;
        for (auto& t : targets) types.push_back(t.type);
        Problem(p.node, who + ": no component '" + type + "' here" + DidYouMean(type, types) +
                            (types.empty() ? "" : "; it has " + QuotedList(types)));
        continue;
      }
      // "enabled" belongs to each component without being one of its listed fields, and
      // FieldAssigner accepts it. It has to be written as "Type.enabled" here, since the plain
      // form looks through field names alone.
      if (!has(*target->names, field) && field != "enabled") {
        Problem(p.node, who + ": unknown field '" + p.name + "'" + DidYouMean(field, *target->names));
        continue;
      }
    } else {
      std::vector<Target*> matches;
      for (auto& t : targets)
        if (has(*t.names, field)) matches.push_back(&t);
      if (matches.empty()) {
        Problem(p.node, who + ": unknown field '" + p.name + "'" + DidYouMean(p.name, allNames()));
        continue;
      }
      // A plain name must fit exactly one component; otherwise nothing is set and the message
      // lists the full names to choose from.
      if (matches.size() > 1) {
        std::vector<std::string> options;
        for (auto* m : matches) options.push_back(m->type + "." + field);
        Problem(p.node, who + ": field '" + p.name + "' is ambiguous: use " + QuotedList(options));
        continue;
      }
      target = matches.front();
    }
    if (!target->firstNode) target->firstNode = p.node;
    // When "speed" and "Mover.speed" lead to the same field, the later one in the file wins.
    target->fields[field] = std::move(value);
  }
  // Setting a component's values together gives one message for all its errors, placed at the
  // first of its properties.
  for (auto& t : targets) {
    if (t.fields.empty()) continue;
    std::string error;
    if (!SetFields(*t.component, t.fields, error)) Problem(t.firstNode ? t.firstNode : node, who + ": " + t.type + ": " + error);
  }
}

// Second pass over an object: tag, layer and active state first, then the collider's size, then
// the remaining properties as fields. It runs once every object is in the index.
void MapBuilder::ApplyObject(ObjectInfo& o) {
  auto props = ReadProperties(o.node, o.label);
  Entity& e = *o.entity;
  for (auto& p : props) {
    if (p.name == "tag") {
      if (p.type == "string") e.SetTag(p.value);
      else Problem(p.node, o.label + ": property 'tag' must be a string, not " + p.type);
    } else if (p.name == "layer") {
      std::string error;
      // Reserved names are judged by the declared type, so the number 3 is not taken as a layer
      // name.
      int index = p.type == "string" ? LayerByName(p.value, error) : -1;
      if (p.type != "string") Problem(p.node, o.label + ": property 'layer' must be a layer name, not " + p.type);
      else if (index < 0) Problem(p.node, o.label + ": " + error);
      else e.SetLayer(index);
    } else if (p.name == "active") {
      if ((p.type == "bool" || p.type == "string") && (p.value == "true" || p.value == "false")) e.SetActive(p.value == "true");
      else Problem(p.node, o.label + ": property 'active' must be true or false");
    } else if (p.name == "parent") {
      // Only checked here. ApplyParents moves the object later, when all objects have their
      // fields.
      long long id = 0;
      if ((p.type != "object" && p.type != "string" && p.type != "int") || !ParseLong(p.value, id))
        Problem(p.node, o.label + ": property 'parent' must be an object reference");
      else if (id != 0 && !objectIndex_.count(id))
        Problem(p.node, o.label + ": parent: reference to missing object " + std::to_string(id));
    }
  }
  if (!o.usable) return;  // its template failed: its fields cannot be checked
  // A rectangle sizes the root's box collider before properties may adjust it.
  if (o.rectangle && o.width > 0 && o.height > 0) {
    // Looks at the root entity's components alone and stops at the first box collider.
    for (auto& c : e.components())
      if (c->TypeName() == "BoxCollider2D") {
        Vec3 s = e.transform().localScale();
        // The collider is scaled with its entity, so the size is divided by the scale: 64 pixels
        // at scale 2 give 64 / 16 / 2 = 2 units. The sign is dropped for mirrored objects, and a
        // scale near zero counts as 1 to avoid a division by zero.
        float sx = std::fabs(s.x) > 1e-6f ? std::fabs(s.x) : 1.0f, sy = std::fabs(s.y) > 1e-6f ? std::fabs(s.y) : 1.0f;
        std::string error;
        if (!SetFields(*c, json{{"size", {o.width / kPixelsPerUnit / sx, o.height / kPixelsPerUnit / sy}}}, error))
          Problem(o.node, o.label + ": BoxCollider2D: " + error);
        break;
      }
  }
  ApplyFieldProperties(e, props, kReservedObjectProperties, o.node, o.label, o.cls);
}

// Third pass, which hangs objects under the ones their "parent" property names. It reads the XML
// again, as ObjectInfo does not keep that id.
void MapBuilder::ApplyParents() {
  for (auto& o : objects_) {
    for (pugi::xml_node p : o.node.child("properties").children("property")) {
      if (std::string_view(p.attribute("name").value()) != "parent") continue;
      long long id = 0;
      // No parent, or one already reported by ApplyObject. The search ends at the first "parent"
      // entry, the same one ReadProperties keeps.
      if (!ParseLong(p.attribute("value").value(), id) || id == 0) break;
      auto it = objectIndex_.find(id);
      if (it == objectIndex_.end()) break;  // reported with the other properties
      Transform& child = o.entity->transform();
      Transform& parent = objects_[it->second].entity->transform();
      // If 5 names 6 as parent and 6 names 5, the first move succeeds. At the second, 5 is already
      // a child of 6, so it is reported and skipped.
      if (&parent == &child || parent.IsChildOf(child)) {
        Problem(p, o.label + ": parent " + objects_[it->second].label + " would make a loop");
        break;
      }
      child.SetParent(&parent, true);
      break;
    }
  }
}

// Notes required links that were left empty. They go into designNotes_ and not into the problems,
// so the map still loads.
void MapBuilder::FindMissingLinks() {
  // Lets the walk stop where another map object hangs below this one, so that no link is noted
  // under two objects.
  std::unordered_set<const Entity*> objectRoots;
  for (auto& o : objects_) objectRoots.insert(o.entity);
  for (auto& o : objects_) {
    if (!o.usable) continue;
    // "object 7 'Checkpoint 1' (CheckpointFlag)"
    auto describe = [&o] {
      const std::string head = "object " + std::to_string(o.id);
      if (o.entity->name().empty()) return o.label;
      // The label "object 7 (CheckpointFlag)" begins with the head "object 7"; the name goes in
      // between, and the rest of the label follows.
      return head + " '" + o.entity->name() + "'" + o.label.substr(head.size());
    };
    // The object and what its template brought; objects parented under it report for themselves.
    std::function<void(Entity&)> walk = [&](Entity& e) {
      for (auto& c : e.components()) {
        const std::vector<std::string> missing = MissingRequiredLinks(*c);
        if (missing.empty()) continue;
        const std::string type = c->TypeName();
        // When the label already ends with this component's type, the message does not repeat it.
        const bool named = &e == o.entity && o.label.ends_with("(" + type + ")");
        const std::string who = describe();
        for (const std::string& link : missing)
          map_->designNotes_.push_back(Where(o.node) + ": " + who + ": " + (named ? "" : type + ": ") +
                                       "the required link '" + link + "' is not set (give the object a property '" +
                                       link + "' that refers to an object)");
      }
      for (Transform* child : e.transform().children())
        if (!objectRoots.count(&child->entity())) walk(child->entity());
    };
    walk(*o.entity);
  }
}

// Returns the finished map, or null once anything was added to the problems. The work already done
// is then thrown away with the builder.
std::unique_ptr<PreparedMap> MapBuilder::Run() {
  startCount_ = problems_.size();
  // Must live to the end of Run, since objects_ and the property lists hold nodes of it.
  pugi::xml_document doc;
  pugi::xml_parse_result r = doc.load_buffer(text_.data(), text_.size());
  if (!r) {
    problems_.push_back(MalformedXml(display_, text_, r));
    return nullptr;
  }
  // Comes before any name or value is used, so the text that reaches entities and messages is
  // valid UTF-8.
  if (!CheckText(doc, display_, text_, problems_)) return nullptr;
  pugi::xml_node map = doc.child("map");
  if (!map) {
    Problem({}, "not a Tiled map (no <map> element)");
    return nullptr;
  }
  std::string orientation = map.attribute("orientation").value();
  // These settings are reported without leaving, so one load can show further problems as well. A
  // wrong size ends the load at once, because the layers depend on it.
  if (orientation != "orthogonal") Problem(map, "orientation '" + orientation + "' is not supported (use orthogonal)");
  if (std::string_view(map.attribute("infinite").value()) == "1") Problem(map, "infinite maps are not supported");
  if (map.attribute("tilewidth").as_int() != kTileSize || map.attribute("tileheight").as_int() != kTileSize)
    Problem(map, std::string("tiles must be 16x16 pixels, not ") + map.attribute("tilewidth").value() + "x" +
                     map.attribute("tileheight").value());
  long long w = 0, h = 0;
  // The sides are limited before they are multiplied, so the product cannot overflow.
  if (!ParseLong(map.attribute("width").value(), w) || !ParseLong(map.attribute("height").value(), h) || w <= 0 ||
      h <= 0 || w > 65535 || h > 65535 || w * h > kMaxCells) {
    Problem(map, "the map size is missing or out of range");
    return nullptr;
  }
  width_ = static_cast<int>(w);
  height_ = static_cast<int>(h);

  map_ = std::make_unique<PreparedMap>();
  // The map's own file comes first in the list; AddSourceFiles adds the others behind it.
  map_->sourceFiles_.push_back(path_);
  staging_ = map_->staging_.get();
  SceneInfo& info = map_->info_;
  info.file = display_;
  info.width = width_;
  info.height = height_;
  if (pugi::xml_attribute bg = map.attribute("backgroundcolor")) {
    if (ParseTiledColor(bg.value(), info.backgroundColor)) info.hasBackgroundColor = true;
    else Problem(map, std::string("backgroundcolor \"") + bg.value() + "\" is not a colour");
  }
  for (auto& p : ReadProperties(map, "map")) {
    json v;
    if (!PropertyToJson(p, v, "map")) continue;
    if (p.name == "name") {
      if (v.is_string()) info.name = v.get<std::string>();
      else Problem(p.node, "map: property 'name' must be a string");
    } else if (p.name == "backgroundColor") {
      Color c;
      // A property of type color has already become four numbers, while a plain string still has
      // to be parsed in Tiled's notation.
      if (v.is_array() && v.size() == 4) c = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
      if (v.is_array() || (v.is_string() && ParseTiledColor(v.get<std::string>(), c))) {
        info.backgroundColor = c;
        info.hasBackgroundColor = true;
      } else {
        Problem(p.node, "map: property 'backgroundColor' must be a colour");
      }
    } else if (p.name == "targetAspect") {
      double a = 0;
      if (v.is_number()) a = v.get<double>();
      else if (v.is_string()) ParseNumberText(v.get<std::string>(), a);
      // Zero, negative numbers and 1000 or more are refused; text that is no number is meant to
      // end here with the starting value 0.
      if (a > 0 && a < 1000) info.targetAspect = static_cast<float>(a);
      else Problem(p.node, "map: property 'targetAspect' must be a positive number");
    } else {
      // Other names are kept as their raw text, whatever their type; PropertyToJson has merely
      // checked that the value fits it.
      info.properties[p.name] = p.value;
    }
  }

  // Must precede the layers, which check each tile id against tilesets_ and hand the list to
  // AddTilemap.
  ReadTilesets(map);
  ReadLayers(map, nullptr, 0);
  // Properties after every object exists, so references work in any file order.
  for (auto& o : objects_) ApplyObject(o);
  // Must follow ApplyObject, which searches an object's children by path and for its main
  // behaviour. Objects already hung under it could be found there by mistake.
  ApplyParents();
  // The notes below are worth writing only for a map that loads, and by now each link that could
  // be set has been.
  if (Failed()) return nullptr;
  FindMissingLinks();
  // What a watcher must follow: the templates the objects name, and those
  // named by fields set in the map (a block's contents given as a property).
  std::vector<std::string> used = map_->templatesUsed_;
  // Works on a copy, so templatesUsed_ goes on naming just the templates that objects were built
  // from.
  for (Entity* root : staging_->RootEntities()) TemplateLibrary::TemplatesNamedIn(*root, used);
  map_->AddSourceFiles(templates_.FilesUsedBy(used));
  return std::move(map_);
}

// ---------------------------------------------------------------------------

PreparedMap::PreparedMap() : staging_(std::make_unique<Scene>()) { staging_->SetPrototypeStore(true); }
PreparedMap::~PreparedMap() = default;

// Keeps the order of first mention and skips files already listed, so callers may pass overlapping
// lists.
void PreparedMap::AddSourceFiles(const std::vector<std::string>& files) {
  for (const std::string& f : files)
    if (std::find(sourceFiles_.begin(), sourceFiles_.end(), f) == sourceFiles_.end()) sourceFiles_.push_back(f);
}

namespace {
// Pairs every object of a tree with its copy; `copies` gathers the copied components.
void PairTrees(Entity& from, Entity& to, std::unordered_map<Object*, Object*>& map, std::vector<Component*>& copies) {
  // Walks original and copy in step and pairs them by position. This relies on Instantiate keeping
  // the order of components and children; the shorter list ends each loop.
  map[&from] = &to;
  auto& fc = from.components();
  auto& tc = to.components();
  for (size_t i = 0; i < fc.size() && i < tc.size(); ++i) {
    map[fc[i].get()] = tc[i].get();
    copies.push_back(tc[i].get());
  }
  auto& fk = from.transform().children();
  auto& tk = to.transform().children();
  for (size_t i = 0; i < fk.size() && i < tk.size(); ++i) PairTrees(fk[i]->entity(), tk[i]->entity(), map, copies);
}

// Points links between different layers (copied separately) at the copies.
class CrossLinkRemap final : public FieldVisitorBase {
 public:
  // Holds a reference, so the map has to outlive the visitor.
  explicit CrossLinkRemap(const std::unordered_map<Object*, Object*>& m) : map_(m) {}
  void FieldRef(const char*, RefBase& r) override { Fix(r); }
  void FieldRefList(const char*, RefListBase& l) override {
    for (size_t i = 0; i < l.Size(); ++i) Fix(l.At(i));
  }

 private:
  void Fix(RefBase& r) {
    if (Object* o = r.GetObject()) {
      // The keys are staging objects. A null link, one to an object outside the staging scene, or
      // one that already points at a copy is not found and stays as it is.
      auto it = map_.find(o);
      if (it != map_.end()) r.SetObject(it->second);
    }
  }
  const std::unordered_map<Object*, Object*>& map_;
};
}  // namespace

// Copies each root of the staging scene into `scene`, then redirects links that cross from one
// root to another. The staging scene itself stays in place.
void PreparedMap::Build(Scene& scene) {
  std::unordered_map<Object*, Object*> map;
  // Room for about four entries per entity, to save rehashing; more would still work.
  map.reserve(staging_->entities().size() * 4);
  std::vector<Component*> components;
  {
    // The braces decide when the guard ends: after all links are redirected and the scene info is
    // set. Woken any earlier, components could still see links into the staging scene.
    Scene::DeferAwake guard(scene);
    for (Entity* root : staging_->RootEntities()) {
      Entity& copy = scene.Instantiate(*root, nullptr);
      PairTrees(*root, copy, map, components);
    }
    // Needs the pairs of all roots, because a link in the first layer may lead to an object in the
    // last.
    CrossLinkRemap remap(map);
    for (Component* c : components) ComponentRegistry::VisitFields(*c, remap);
    SceneInfo::SetCurrent(info_);
  }
}

MapLoader::MapLoader(TemplateLibrary& templates, DataFiles files) : templates_(templates), files_(std::move(files)) {}

// Reads the map through callbacks that record each read and existence check. The records are
// handed to the finished map for InputsUnchanged; when the load fails they are dropped.
std::unique_ptr<PreparedMap> MapLoader::LoadFile(const std::string& path, std::vector<std::string>& problems,
                                                 const std::string& displayPath) {
  std::string text;
  const std::string& display = displayPath.empty() ? path : displayPath;
  if (!files_.read(path, text)) {
    problems.push_back(display + ": cannot read the map file");
    return nullptr;
  }
  // Every file the builder reads or looks for is noted, so that a caller can
  // later tell whether reading the map again would give the same result.
  std::vector<PreparedMap::FileRead> reads{{path, true, text}};
  std::vector<PreparedMap::FileCheck> checks;
  DataFiles noted = files_;
  // The lambdas refer to the local lists and hold their own copy of the original callbacks. The
  // builder uses `noted` by reference, and both end with this function.
  noted.read = [&reads, read = files_.read](const std::string& p, std::string& contents) {
    const bool ok = read(p, contents);
    // Failed reads are recorded as well, so a file that appears later counts as a change.
    reads.push_back({p, ok, ok ? contents : std::string()});
    return ok;
  };
  noted.exists = [&checks, exists = files_.exists](const std::string& p) {
    const bool found = exists(p);
    checks.push_back({p, found});
    return found;
  };
  MapBuilder b(templates_, noted, text, path, display, problems);
  std::unique_ptr<PreparedMap> map = b.Run();
  if (map) {
    // Decoded images are not noted: a map checked that way is never reused.
    map->fromFiles_ = !files_.checkImage;
    map->reads_ = std::move(reads);
    map->checks_ = std::move(checks);
  }
  return map;
}

// Repeats the recorded reads and existence checks and compares the results, file contents byte for
// byte. A file that could not be read then and still cannot be counts as unchanged. Template files
// are not read through these callbacks, so changes to them do not show here.
bool PreparedMap::InputsUnchanged(const DataFiles& files) const {
  // LoadFile sets this, and only when no image check was in use; without it there is no complete
  // record to compare.
  if (!fromFiles_) return false;
  std::string contents;
  for (const FileRead& r : reads_) {
    contents.clear();
    const bool ok = files.read(r.path, contents);
    if (ok != r.ok || (ok && contents != r.contents)) return false;
  }
  for (const FileCheck& c : checks_)
    if (files.exists(c.path) != c.exists) return false;
  return true;
}

// Builds a map from text in memory. `path` still matters, since tilesets and images are looked up
// relative to its folder. Nothing is recorded for InputsUnchanged.
std::unique_ptr<PreparedMap> MapLoader::LoadText(std::string_view xml, const std::string& path,
                                                 std::vector<std::string>& problems, const std::string& displayPath) {
  MapBuilder b(templates_, files_, xml, path, displayPath.empty() ? path : displayPath, problems);
  return b.Run();
}

// Gets the name without building anything: the XML is parsed, but neither its text nor its layers
// are checked. Malformed XML and a map without a name both give an empty string.
std::string MapLoader::ReadMapName(std::string_view xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size())) return "";
  for (pugi::xml_node p : doc.child("map").child("properties").children("property"))
    if (std::string_view(p.attribute("name").value()) == "name") return p.attribute("value").value();
  return "";
}

}  // namespace engine
