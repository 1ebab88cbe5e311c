/*
 * Lends a fixed set of textures by id and counts the holders of each id. A texture is blank, lent
 * or released, and get and put_back move it between those lists. The lent and released lists each
 * have an index from id to list position, so a list and its index must change together.
 * in_use_count_ counts lent textures, not holders.
 */
#include "core/texture_pool.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <string>

#include "core/team_definition.h"
#include "core/util_files.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace Tovu {

// A negative size is taken as zero, and such a pool lends nothing.
TexturePool::TexturePool(int32_t size, int32_t width, int32_t height)
    : width_(width), height_(height), max_size_(std::max(size, 0)) {
  textures_.reserve(max_size_);
  pool_.reserve(max_size_);
  for (int32_t i = 0; i < max_size_; ++i) {
    textures_.push_back(std::make_unique<Texture2D>(width, height));
    pool_.push_back(textures_.back().get());
  }
}

std::array<uint8_t, TexturePool::BUFFER_SIZE>& TexturePool::buffer() {
  // One buffer serves every pool, so its bytes last only until the next read.
  static std::array<uint8_t, BUFFER_SIZE> shared{};
  return shared;
}

Texture2D* TexturePool::get(std::string_view id, bool& already_exists) {
  already_exists = false;
  const std::string key(id);
  if (auto lent = lent_index_.find(key); lent != lent_index_.end()) {
    // Two gets of one id need two put_backs before the texture is released.
    ++id_to_usage_count_[key];
    already_exists = true;
    return lent->second->second;
  }
  if (auto released = released_index_.find(key); released != released_index_.end()) {
    Texture2D* texture = released->second->second;
    pool_with_id_.erase(released->second);
    released_index_.erase(released);
    lend(key, texture);
    ++in_use_count_;
    already_exists = true;
    return texture;
  }
  // Below this limit at least one texture is not lent, so if the blank list is empty the released
  // list has an entry to recycle.
  if (in_use_count_ == max_size_) {
    engine::Log::error("[texture-pool] Texture pool reached max size!");
    return nullptr;
  }
  Texture2D* texture = nullptr;
  if (!pool_.empty()) {
    texture = pool_.back();
    pool_.pop_back();
  } else {
    // The oldest release is recycled; its old id is forgotten.
    texture = pool_with_id_.back().second;
    // The key is read from the list entry, so the index is cleared before the entry is popped.
    released_index_.erase(pool_with_id_.back().first);
    pool_with_id_.pop_back();
  }
  texture->name = key;
  lend(key, texture);
  // If nothing is read, a recycled texture may still hold its former pixels; already_exists stays
  // false so the caller knows to draw.
  if (read_cached(key, *texture)) {
    already_exists = true;
    ++texture->revision;
  }
  ++in_use_count_;
  return texture;
}

void TexturePool::put_back(Texture2D* t2d) {
  if (!t2d) {
    engine::Log::error("[texture-pool] put_back null");
    return;
  }
  auto it = t2d_2_id_.find(t2d);
  if (it == t2d_2_id_.end()) {
    engine::Log::warning("[texture-pool] put_back of a texture that is not lent out");
    return;
  }
  // A copy is needed because the map entry holding the id is erased before the id is last used.
  const std::string id = it->second;
  if (--id_to_usage_count_[id] > 0) return;
  t2d_2_id_.erase(it);
  // The list entry goes first, while the index can still tell where it is.
  id_2_t2d_.erase(lent_index_[id]);
  lent_index_.erase(id);
  id_to_usage_count_.erase(id);
  pool_with_id_.emplace_front(id, t2d);
  released_index_[id] = pool_with_id_.begin();
  --in_use_count_;
}

void TexturePool::lend(std::string id, Texture2D* texture) {
  id_to_usage_count_[id] = 1;
  t2d_2_id_[texture] = id;
  id_2_t2d_.emplace_front(id, texture);
  lent_index_[std::move(id)] = id_2_t2d_.begin();
}

std::filesystem::path TexturePool::cache_dir() const {
  if (cache_dir_) return *cache_dir_;
  if (auto* engine = engine::Engine::current_or_null()) return engine->files().persistent_dir() / "cache";
  return {};
}

std::optional<std::filesystem::path> TexturePool::crest_file(std::string_view id) const {
  // Only the eight numbers of a crest id reach the file name; parse_crest_id logs a refusal.
  if (!TeamDefinition::parse_crest_id(id)) return std::nullopt;
  std::string name(id);
  // "3:-1:5:2:7:0:12:-1" becomes "3--1-5-2-7-0-12--1.png"; Windows does not allow colons in file
  // names.
  std::replace(name.begin(), name.end(), ':', '-');
  return cache_dir() / CREST_FOLDER / (name + ".png");
}

bool TexturePool::read_cached(std::string_view id, Texture2D& texture) const {
  const auto file = crest_file(id);
  std::error_code ec;
  // With the error code passed in, a missing file gives false instead of an exception.
  if (!file || !std::filesystem::is_regular_file(*file, ec)) return false;
  engine::Log::warning("[texture-pool] Reading from disk");
  size_t length = 0;
  try {
    length = Util::read_all_bytes(std::span<uint8_t>(buffer()), *file);
  } catch (const Util::FileError& e) {
    engine::Log::error(std::string("[texture-pool] cannot read cached crest: ") + e.what());
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(buffer().data(), static_cast<int>(length));
  // The 1 makes IMG_Load_RW close rw, even when decoding fails.
  SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!surface) {
    engine::Log::error("[texture-pool] cached crest is not an image: " + file->filename().string());
    return false;
  }
  texture.image = engine::Image::adopt(surface);
  return true;
}

int32_t TexturePool::usage_count(std::string_view id) const {
  auto it = id_to_usage_count_.find(std::string(id));
  return it == id_to_usage_count_.end() ? 0 : it->second;
}

std::vector<std::string> TexturePool::released_ids() const {
  std::vector<std::string> ids;
  for (const auto& [id, texture] : pool_with_id_) ids.push_back(id);
  return ids;
}

}  // namespace Tovu
