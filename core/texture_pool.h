#pragma once
// TexturePool: a fixed set of equally sized RGBA textures lent out under a text id.
// Its user is the team crest view: it asks for the texture of a crest id, draws the
// crest when the answer says the texture does not hold it yet, and puts it back when
// hidden. A released texture keeps its id and pixels, so asking again for the same id
// is free until the texture is recycled; recycling takes the texture released longest
// ago once no blank one is left. Main thread only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/texture_2d.h"

namespace Tovu {

class TexturePool {
 public:
  // Scratch space for one cached crest image; crest images are far smaller.
  static constexpr size_t BUFFER_SIZE = 262144;
  static constexpr const char* CREST_FOLDER = "Crests";

  // size blank textures of width x height pixels, all in the blank list.
  TexturePool(int32_t size, int32_t width, int32_t height);
  TexturePool(const TexturePool&) = delete;
  TexturePool& operator=(const TexturePool&) = delete;

  // Lends the texture of id, or none (logged) when every texture is lent out.
  // already_exists tells whether the texture already holds the image of id.
  Texture2D* get(std::string_view id, bool& already_exists);
  // Drops one holder of the texture's id; at zero holders it is released with its id.
  void put_back(Texture2D* t2d);

  // The application's temporary cache folder where "Crests/<id>.png" files are
  // looked for; defaults to "cache" under the persistent folder of the current engine.
  void set_cache_dir(std::filesystem::path dir) { cache_dir_ = std::move(dir); }
  std::filesystem::path cache_dir() const;
  // The cached image file of a crest id ("Crests/1-2-...png" below the cache folder);
  // none for an id that is not a valid crest id, so no text can name another path.
  std::optional<std::filesystem::path> crest_file(std::string_view id) const;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t max_size() const { return max_size_; }
  int32_t in_use_count() const { return in_use_count_; }
  size_t blank_count() const { return pool_.size(); }
  size_t released_count() const { return pool_with_id_.size(); }
  // Holders of a lent-out id (0 when it is not lent out).
  int32_t usage_count(std::string_view id) const;
  // Ids of the released textures, newest release first.
  std::vector<std::string> released_ids() const;

 private:
  using Entry = std::pair<std::string, Texture2D*>;
  using EntryList = std::list<Entry>;

  // Fills the texture from the cached crest file; true when one was read.
  bool read_cached(std::string_view id, Texture2D& texture) const;
  void lend(std::string id, Texture2D* texture);

  static std::array<uint8_t, BUFFER_SIZE>& buffer();

  std::vector<std::unique_ptr<Texture2D>> textures_;
  std::vector<Texture2D*> pool_;
  EntryList pool_with_id_;  // newest release first
  std::unordered_map<std::string, EntryList::iterator> released_index_;
  EntryList id_2_t2d_;  // newest first
  std::unordered_map<std::string, EntryList::iterator> lent_index_;
  std::unordered_map<const Texture2D*, std::string> t2d_2_id_;
  std::unordered_map<std::string, int32_t> id_to_usage_count_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t max_size_ = 0;
  int32_t in_use_count_ = 0;
  std::optional<std::filesystem::path> cache_dir_;
};

}  // namespace Tovu
