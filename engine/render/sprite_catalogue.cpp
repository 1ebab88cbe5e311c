#include "engine/render/sprite_catalogue.h"

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Names are paths below sprites/: letters, digits, '_', '-', '.' and '/' only.
bool valid_name(std::string_view name) {
  // The name becomes part of a file path, so a leading '/' and any ".." are refused, even in
  // "a..b". A name of 128 characters still passes, 129 does not.
  if (name.empty() || name.size() > 128 || name.front() == '/' || name.find("..") != std::string_view::npos) {
    return false;
  }
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.' || c == '/';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool SpriteCatalogue::load(const Files& files) {
  // Set before the catalogue file is looked for, so sprite PNGs can be found even when that file
  // is missing.
  files_ = &files;
  png_root_.reset();
  const auto file = files.find_resource(CATALOGUE_PATH);
  if (!file) {
    errors_.push_back(std::string(CATALOGUE_PATH) + ": not found");
    Log::warning(std::string("[render] no sprite catalogue (") + CATALOGUE_PATH + "); every sprite is a stand-in");
    return false;
  }
  const auto text = Files::read_file_text(*file);
  if (!text) {
    errors_.push_back(file->string() + ": cannot be read");
    Log::error("[render] cannot read " + file->string());
    return false;
  }
  const bool ok = load_text(*text, file->string(), std::nullopt);
  // load_text has just cleared files_ and png_root_; without setting files_ again png_file would
  // find no PNG after a load.
  files_ = &files;
  return ok;
}

// Entries are merged into looks_: a name already there gets the new description, and names the
// text does not mention stay.
bool SpriteCatalogue::load_text(std::string_view text, std::string_view source,
                                std::optional<std::filesystem::path> png_root) {
  png_root_ = std::move(png_root);
  files_ = nullptr;
  // errors_ grows across calls, so success is judged by whether this call added to it. With two
  // old errors and one bad entry the count goes from 2 to 3 and the result is false, though the
  // good entries are kept.
  const size_t errors_before = errors_.size();
  auto fail = [&](const std::string& where, const std::string& what) {
    errors_.push_back(std::string(source) + ": " + where + ": " + what);
    Log::error("[render] " + std::string(source) + ": " + where + ": " + what);
  };
  const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    fail("$", "not a JSON object");
    return false;
  }
  if (json.contains("pixels_per_unit")) {
    const auto& ppu = json["pixels_per_unit"];
    // A bad value is recorded, but reading goes on with the scale that was set before.
    if (ppu.is_number() && ppu.get<double>() > 0) {
      pixels_per_unit_ = ppu.get<float>();
    } else {
      fail("pixels_per_unit", "must be a positive number");
    }
  }
  const auto sprites = json.find("sprites");
  if (sprites == json.end() || !sprites->is_object()) {
    fail("sprites", "missing or not an object");
    return false;
  }
  for (const auto& [name, value] : sprites->items()) {
    if (!valid_name(name)) {
      fail("sprites." + name, "not a valid sprite name");
      continue;
    }
    std::string error;
    auto desc = PlaceholderSpec::from_json(value, error);
    if (!desc) {
      fail("sprites." + name, error);
      continue;
    }
    looks_[name] = std::move(*desc);
  }
  return errors_.size() == errors_before;
}

// files_ takes precedence over png_root_; with neither set there are no PNGs.
std::optional<std::filesystem::path> SpriteCatalogue::png_file(std::string_view name) const {
  if (!valid_name(name)) return std::nullopt;
  const std::string rel = "sprites/" + std::string(name) + ".png";
  if (files_) return files_->find_resource(rel);
  if (!png_root_) return std::nullopt;
  const auto file = Files::resolve_inside(*png_root_, rel);
  // The error code overload makes a file system error count as no file instead of throwing.
  std::error_code ec;
  if (file && std::filesystem::is_regular_file(*file, ec)) return file;
  return std::nullopt;
}

bool SpriteCatalogue::has(std::string_view name) const { return looks_.contains(name) || png_file(name); }

std::vector<std::string> SpriteCatalogue::names() const {
  std::vector<std::string> list;
  for (const auto& [name, desc] : looks_) list.push_back(name);
  return list;
}

// Points into looks_, so it holds until the entry is erased, as remove_sheet does for a sheet's
// sprites.
const PlaceholderSpec* SpriteCatalogue::desc(std::string_view name) const {
  const auto it = looks_.find(name);
  return it == looks_.end() ? nullptr : &it->second;
}

std::optional<std::vector<SheetSprite>> SpriteCatalogue::add_sheet(std::string_view path, std::string_view text,
                                                                   std::vector<std::string>* errors) {
  auto fail = [&](const std::string& where, const std::string& what) {
    const std::string line = std::string(path) + ": " + where + ": " + what;
    if (errors) errors->push_back(line);
    Log::error("[render] sprite sheet " + line);
  };
  if (!valid_name(path)) {
    fail("$", "not a valid sheet path");
    return std::nullopt;
  }
  const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  const auto sprites = json.is_object() ? json.find("sprites") : json.end();
  if (json.is_discarded() || !json.is_object() || sprites == json.end() || !sprites->is_object()) {
    fail("$", "not a sprite sheet (an object with \"sprites\")");
    return std::nullopt;
  }
  // Done only after the text has proved to be a sheet, so unusable text leaves the earlier sheet
  // of this path in place.
  remove_sheet(path);
  std::vector<SheetSprite> out;
  // Creates the sheet's entry even if no sprite passes, so such a sheet still counts in
  // sheet_count.
  std::vector<std::string>& names = sheets_[std::string(path)];
  for (const auto& [name, value] : sprites->items()) {
    const std::string full = std::string(path) + "/" + name;
    // The joined name is checked as well because two valid parts can be too long together: 100
    // characters, the '/' and 40 more make 141.
    if (name.find('/') != std::string::npos || !valid_name(name) || !valid_name(full)) {
      fail("sprites." + name, "not a valid sprite name");
      continue;
    }
    SheetSprite sprite{name, full, {}};
    // A copy, because position belongs to the sheet and is taken out before the rest is parsed as
    // a description.
    nlohmann::ordered_json desc = value;
    if (desc.is_object() && desc.contains("position")) {
      const auto& p = desc["position"];
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
        fail("sprites." + name + ".position", "must be [x, y]");
        continue;
      }
      sprite.position = {p[0].get<float>(), p[1].get<float>()};
      desc.erase("position");
    }
    std::string error;
    auto look = PlaceholderSpec::from_json(desc, error);
    if (!look) {
      fail("sprites." + name, error);
      continue;
    }
    looks_[full] = std::move(*look);
    names.push_back(full);
    out.push_back(std::move(sprite));
  }
  return out;
}

// The images go along with the descriptions, so a sheet added again under this path is drawn
// afresh. Image pointers that get returned for these names are invalid afterwards.
void SpriteCatalogue::remove_sheet(std::string_view path) {
  const auto it = sheets_.find(path);
  if (it == sheets_.end()) return;
  for (const std::string& name : it->second) {
    looks_.erase(name);
    images_.erase(name);
    from_file_.erase(name);
  }
  sheets_.erase(it);
}

SpriteInfo SpriteCatalogue::get(std::string_view name) {
  SpriteInfo info;
  info.name = std::string(name);
  info.pixels_per_unit = pixels_per_unit_;
  if (auto it = images_.find(name); it != images_.end()) {
    info.image = &it->second;
    info.from_file = from_file_[info.name];
    info.placeholder_only = !info.from_file && !looks_.contains(name);
    return info;
  }
  Image image;
  bool from_file = false;
  if (const auto file = png_file(name)) {
    if (auto loaded = Image::load(*file)) {
      image = std::move(*loaded);
      from_file = true;
    } else {
      Log::error("[render] cannot load sprite " + file->string() + "; using its placeholder");
    }
  }
  // Also reached when a PNG exists but fails to load, so the description still serves that name.
  if (image.empty()) {
    if (const PlaceholderSpec* s = desc(name)) {
      image = PlaceholderArt::draw(*s);
    } else {
      Log::warning("[render] unknown sprite '" + info.name + "'; drawing a stand-in");
      PlaceholderSpec stand_in;
      stand_in.shape = PlaceholderShape::Rounded;
      stand_in.fill = rgba8(0xb0, 0xb4, 0xbc);
      stand_in.label = "?";
      image = PlaceholderArt::draw(stand_in);
      info.placeholder_only = true;
    }
  }
  ++generated_;
  // A std::map does not move its elements, so the image pointer stays valid while other sprites
  // are added.
  auto [it, inserted] = images_.emplace(info.name, std::move(image));
  from_file_[info.name] = from_file;
  info.image = &it->second;
  info.from_file = from_file;
  return info;
}

}  // namespace engine
