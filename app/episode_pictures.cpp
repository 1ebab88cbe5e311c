/*
 * Placeholder pieces are drawn into one room-sized frame per scene, and each picture is a view cut
 * out of that frame, scaled down and encoded as a colour file and an alpha file. The list of views
 * comes from one function used by both the render command and the check, so a picture added there
 * is both written and looked for. Both also start by counting the intro cards in the popup
 * template, because that count decides how many intro images an episode has. The endless loop
 * passes through the same steps with a drawn scene and no episode number.
 */
#include "app/episode_pictures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "app/cli.h"
#include "core/config_path.h"
#include "core/episode_definition.h"
#include "core/piece_name.h"
#include "core/texture_2d.h"
#include "core/util_jpeg.h"
#include "core/value.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/placeholder_art.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite_catalogue.h"
#include "meta/main_screen_meta.h"
#include "net/asset_bundle_manifest.h"

namespace Tovu::App {

namespace {

constexpr const char* EPISODES_DIR = "_GameData/Episodes/";
constexpr const char* ENDLESS_LOOP = "EndlessLoop";
constexpr const char* INTRO_TEMPLATE = "templates/Popups/Episode_Intro";
constexpr const char* INTRO_ACCESSOR = "Accessor_PopupEpisodeIntro";
constexpr const char* NEXT_EPISODE_ICON = "999-1-icon";

// Room pictures are drawn this size, origin at the centre, y up (the placeholder
// pieces' layout).
constexpr int ROOM_W = 1600;
// Centred coordinates therefore run from -800 to 800 across and from -500 to 500 up.
constexpr int ROOM_H = 1000;

// The slots of the popups' templates.
constexpr int MESSY_W = 440, MESSY_H = 250;
constexpr int THUMB_SIZE = 80;
constexpr int INTRO_SIZE = 150;

// A part of the room (centre and size in room pixels) and the picture it becomes.
struct View {
  // Only the path, without its suffix, and the output size belong to the picture; the floats below
  // say where in the room it is taken from.
  EpisodePicture picture;
  float cx = 0, cy = 0, w = ROOM_W, h = ROOM_H;
};

std::string episode_dir(const std::string& id) { return EPISODES_DIR + id + "/"; }

std::string intro_name(int32_t episode, int n) {
  return "EpIntro_" + std::to_string(episode) + "_" + std::to_string(n);
}

// The room cut to cover the picture's shape, centred on (cx, cy).
View cover(std::string path, int width, int height, float cx, float cy, float room_w, float room_h) {
  // The view starts as the whole given area and one side is then shortened, so the cut never
  // reaches outside that area and the picture is not stretched.
  View v{{std::move(path), width, height}, cx, cy, room_w, room_h};
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  // For the 440 by 250 picture the aspect is 1.76 and the room's is 1.6, so the full width stays
  // and the height becomes 1600 / 1.76, about 909; some 45 pixels are lost at the top and at the
  // bottom.
  if (room_w / room_h > aspect) {
    v.w = room_h * aspect;
  } else {
    v.h = room_w / aspect;
  }
  return v;
}

std::vector<View> episode_views(const std::string& id, std::optional<int32_t> episode, int intro_images) {
  const std::string dir = episode_dir(id);
  std::vector<View> views{cover(dir + "Icons/messy", MESSY_W, MESSY_H, 0, 0, ROOM_W, ROOM_H),
                          cover(dir + "Icons/thumbnail", THUMB_SIZE, THUMB_SIZE, 0, 0, ROOM_H, ROOM_H)};
  // Without an episode number there are no intro images, which leaves the endless loop with just
  // the two pictures above.
  if (!episode) return views;
  // The intro cards look at the room's left half, its right half, then the middle.
  const float centres[] = {-ROOM_W / 4.0f, ROOM_W / 4.0f, 0};
  for (int n = 1; n <= intro_images; ++n) {
    // Cards count from 1 and the three centres repeat, so card 4 looks at the left half again.
    const float cx = centres[(n - 1) % 3];
    // Cards 1 and 2 take an 800-pixel square, which spans exactly one half of the room's width
    // (card 1: x from -800 to 0). Each third card takes a 1000-pixel square, the full height.
    const float side = n % 3 == 0 ? static_cast<float>(ROOM_H) : ROOM_W / 2.0f;
    views.push_back(cover(dir + "IntroImages/" + intro_name(*episode, n), INTRO_SIZE, INTRO_SIZE, cx, 0, side, side));
  }
  return views;
}

// The shipped episodes (variant 0, content not remote), by id.
std::vector<EpisodeDefinition> shipped_episodes(const engine::Files& files) {
  // Ids of episodes whose bundle is remote. If the config is missing or does not parse, the set
  // stays empty and no episode is left out on this ground.
  std::set<int32_t> remote;
  if (const auto text = files.read_resource_text("_GameData/config")) {
    const Value config = Value::parse(*text, nullptr, false);
    if (!config.is_discarded()) {
      if (const Value* list = ConfigPath::select(config, "backend.asset_bundles.files")) {
        for (const auto& abm : read_asset_bundle_manifest(list, false)) {
          if (abm.type == AssetBundleDataType::Episode && abm.loc == AssetBundleLocation::Remote) remote.insert(abm.id);
        }
      }
    }
  }
  // The map puts the result in ascending id order, and emplace keeps the first definition when an
  // id occurs twice.
  std::map<int32_t, EpisodeDefinition> by_id;
  for (auto& e : EpisodeDefinition::load_all(files)) {
    if (e.variant_id == 0 && !remote.contains(e.id)) by_id.emplace(e.id, std::move(e));
  }
  std::vector<EpisodeDefinition> out;
  for (auto& [id, e] : by_id) out.push_back(std::move(e));
  return out;
}

// A placeholder piece where the room puts it.
struct Piece {
  // The piece owns its pixels; x and y are the image's centre in room coordinates.
  engine::Image image;
  float x = 0, y = 0;
  int depth = 0;
};

// The pieces the room shows before any task: those of the start marker, task 0.
std::vector<Piece> room_as_found(const engine::Files& files, const std::string& id) {
  std::vector<Piece> pieces;
  engine::SpriteCatalogue sheets;
  for (int32_t i = 0; i < MainScreenMeta::NUM_SHEETS; ++i) {
    for (const char* kind : {"alpha-", "noalpha-"}) {
      const std::string path = episode_dir(id) + "Small/" + kind + std::to_string(i);
      const auto text = files.read_resource_text(path);
      // A sheet that is absent or cannot be added is passed over; the caller treats a room with no
      // pieces at all as the error.
      if (!text) continue;
      const auto sheet = sheets.add_sheet(path, *text);
      if (!sheet) continue;
      for (const auto& s : *sheet) {
        int32_t task = -1;
        int32_t depth = 0;
        // Field 0 of the sprite's name is the task and field 4 the depth. A name lacking either
        // number, or belonging to another task, is skipped.
        if (!piece_name_int_field(s.name, 0, task) || task != 0 || !piece_name_int_field(s.name, 4, depth)) continue;
        // The image is reached through the local catalogue, so the piece takes a copy that
        // outlives this function.
        const engine::Image* image = sheets.get(s.sprite).image;
        if (image) pieces.push_back({image->copy(), s.position.x, s.position.y, depth});
      }
    }
  }
  // Low depths come first and are painted over by higher ones. The sort is stable, so pieces of
  // equal depth keep the order in which the sheets were read.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.depth < b.depth; });
  return pieces;
}

Piece drawn(engine::PlaceholderShape shape, int w, int h, const char* fill, float x, float y, const char* label = "") {
  engine::PlaceholderSpec desc;
  desc.shape = shape;
  desc.width = w;
  desc.height = h;
  // A colour that does not parse becomes white instead of failing.
  desc.fill = engine::parse_color(fill).value_or(engine::Color::white());
  desc.label = label;
  return {engine::PlaceholderArt::draw(desc), x, y, 0};
}

// The endless loop has no room; its pictures are a trophy wall of stars.
std::vector<Piece> endless_loop_scene() {
  using S = engine::PlaceholderShape;
  // These pieces are not sorted by depth, so the order of the calls is the painting order: the
  // background square must come first and the label last.
  std::vector<Piece> p;
  p.push_back(drawn(S::Square, ROOM_W, ROOM_H, "#3a2a5c", 0, 0));
  p.push_back(drawn(S::Ring, 760, 760, "#6c4fa3", 0, 0));
  p.push_back(drawn(S::Star, 480, 480, "#f2c14e", 0, 20));
  for (const auto& [x, y] : {std::pair{-560.0f, 300.0f}, {560, 300}, {-620, -260}, {620, -260}}) {
    p.push_back(drawn(S::Star, 150, 150, "#e8d8ff", x, y));
  }
  p.push_back(drawn(S::Pill, 620, 120, "#c0392b", 0, -380, "MASTERS"));
  return p;
}

// The scene drawn by the software renderer at room size.
std::optional<engine::Image> render_scene(const std::vector<Piece>& pieces) {
  auto renderer = engine::SdlRenderer::create_offscreen(ROOM_W, ROOM_H);
  if (!renderer) return std::nullopt;
  // Parts of the room that no piece covers stay opaque black.
  renderer->begin_frame(engine::Color{0, 0, 0, 1});
  for (const Piece& piece : pieces) {
    if (piece.image.empty()) continue;
    const engine::TextureId tex = renderer->create_texture(piece.image);
    if (!tex) continue;
    const float w = static_cast<float>(piece.image.width());
    const float h = static_cast<float>(piece.image.height());
    engine::DrawQuad quad;
    quad.texture = tex;
    // Converts a centre with y up to a top-left corner with y down. The 480-pixel star at (0, 20)
    // lands at x = 800 + 0 - 240 = 560 and y = 500 - 20 - 240 = 240.
    quad.dst = {ROOM_W / 2.0f + piece.x - w / 2, ROOM_H / 2.0f - piece.y - h / 2, w, h};
    renderer->draw(quad);
    renderer->destroy_texture(tex);
  }
  auto frame = renderer->read_pixels();
  renderer->end_frame();
  return frame;
}

// The view's part of the room, box-filtered down to the picture's size.
engine::Image cut(const engine::Image& room, const View& v) {
  engine::Image out(v.picture.width, v.picture.height);
  // Left and top are the view's corner in frame pixels; cy is subtracted because the frame's rows
  // run downwards.
  const float left = ROOM_W / 2.0f + v.cx - v.w / 2;
  const float top = ROOM_H / 2.0f - v.cy - v.h / 2;
  // Room pixels per output pixel. For the thumbnail this is 1000 / 80 = 12.5, starting at left =
  // 300, so column 0 averages 300 to 311 and column 1 averages 312 to 324. Each block begins where
  // the previous one ended, leaving no gap or overlap.
  const float sx = v.w / static_cast<float>(v.picture.width);
  const float sy = v.h / static_cast<float>(v.picture.height);
  for (int y = 0; y < out.height(); ++y) {
    const int y0 = std::clamp(static_cast<int>(std::floor(top + y * sy)), 0, room.height() - 1);
    // The lower bound y0 + 1 keeps at least one row in the block, and x1 does the same for
    // columns, so the division by n below cannot be by zero.
    const int y1 = std::clamp(static_cast<int>(std::floor(top + (y + 1) * sy)), y0 + 1, room.height());
    for (int x = 0; x < out.width(); ++x) {
      const int x0 = std::clamp(static_cast<int>(std::floor(left + x * sx)), 0, room.width() - 1);
      const int x1 = std::clamp(static_cast<int>(std::floor(left + (x + 1) * sx)), x0 + 1, room.width());
      float sum[4] = {0, 0, 0, 0};
      for (int yy = y0; yy < y1; ++yy) {
        const auto* row = reinterpret_cast<const uint8_t*>(room.row(yy));
        for (int xx = x0; xx < x1; ++xx) {
          for (int c = 0; c < 4; ++c) sum[c] += row[xx * 4 + c];
        }
      }
      const float n = static_cast<float>((y1 - y0) * (x1 - x0));
      auto* o = reinterpret_cast<uint8_t*>(out.row(y)) + x * 4;
      // The mean of bytes stays within 0 to 255, so the rounded value fits the cast.
      for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>(std::lround(sum[c] / n));
    }
  }
  return out;
}

bool write_file(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  // The error code keeps a failure here from throwing; if the folder is not there, the open fails
  // and the function returns false.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The next-episode card's icon: a sprite sheet of one placeholder, like the task icons.
std::string next_episode_icon_sheet(int32_t next) {
  // The text is assembled by hand, which works without escaping because the only inserted parts
  // are a constant name and a number.
  return "{\n  \"sprites\": {\n    \"" + std::string(NEXT_EPISODE_ICON) +
         "\": {\n      \"shape\": \"star\",\n      \"fill\": \"#f2c14e\",\n      \"size\": [\n        128,\n"
         "        128\n      ],\n      \"label\": \"" +
         std::to_string(next) + "\"\n    }\n  }\n}\n";
}

// Walks the whole tree and adds to the counts it is given, so the caller must start from zero.
// Several matching accessors add up, and the search also goes on inside a match. References
// txt_intro_card_1, txt_intro_card_2 and intro_image_1 give two texts and one image.
void count_references(const Value& node, IntroCards& cards) {
  if (node.is_object()) {
    // Each contains test must precede its lookup, as the node is const and indexing cannot add a
    // missing key.
    if (node.contains("type") && node["type"] == INTRO_ACCESSOR && node.contains("references") &&
        node["references"].is_object()) {
      for (const auto& [key, value] : node["references"].items()) {
        if (key.starts_with("txt_intro_card_")) ++cards.texts;
        if (key.starts_with("intro_image_")) ++cards.images;
      }
    }
    for (const auto& [key, value] : node.items()) count_references(value, cards);
  } else if (node.is_array()) {
    for (const auto& value : node) count_references(value, cards);
  }
}

}  // namespace

IntroCards episode_intro_cards(const engine::Files& files) {
  IntroCards cards;
  const auto text = files.read_resource_text(INTRO_TEMPLATE);
  // A missing or unparseable template gives zero cards, so no intro images are drawn or checked
  // and no texts are asked for.
  if (!text) return cards;
  const Value root = Value::parse(*text, nullptr, false);
  if (!root.is_discarded()) count_references(root, cards);
  return cards;
}

int run_meta_render_pictures(std::span<const std::string> args) {
  ArgReader reader(args);
  CommonOptions common;
  std::optional<std::string> out;
  int quality = 85;
  while (!reader.done()) {
    if (reader.take_common(common)) continue;
    const std::string& arg = reader.take();
    if (arg == "--out") {
      out = reader.value_of("--out");
    } else if (arg == "--quality") {
      quality = static_cast<int>(ArgReader::to_long("--quality", reader.value_of("--quality"), 1, 100));
    } else {
      throw UsageError{"meta render-pictures: unknown argument '" + arg + "'"};
    }
  }
  engine::Engine engine;
  if (common.resources) engine.files().set_resources_dir(*common.resources);
  // Without --out the pictures go straight into the resources folder that the pieces are read
  // from.
  const std::filesystem::path root = out ? std::filesystem::path(*out) : engine.files().resources_dir();
  const IntroCards cards = episode_intro_cards(engine.files());

  struct Scene {
    std::string id;
    std::optional<int32_t> episode;
    std::vector<Piece> pieces;
  };
  // All scenes are gathered before the first is drawn, so an episode without pieces ends the run
  // before any file is written.
  std::vector<Scene> scenes;
  for (const auto& e : shipped_episodes(engine.files())) {
    auto pieces = room_as_found(engine.files(), std::to_string(e.id));
    if (pieces.empty()) {
      std::fprintf(stderr, "meta render-pictures: episode %d has no room pieces of task 0\n", e.id);
      return EXIT_FAILURE;
    }
    scenes.push_back({std::to_string(e.id), e.id, std::move(pieces)});
  }
  scenes.push_back({ENDLESS_LOOP, std::nullopt, endless_loop_scene()});

  for (const Scene& scene : scenes) {
    // One frame per scene is enough, since every view below is cut from it.
    const auto room = render_scene(scene.pieces);
    if (!room) return EXIT_FAILURE;
    for (const View& view : episode_views(scene.id, scene.episode, cards.images)) {
      const engine::Image picture = cut(*room, view);
      for (const auto& [half, suffix] : {std::pair{Util::JpegHalf::Colour, Util::JPEG_COLOUR_SUFFIX},
                                         std::pair{Util::JpegHalf::Alpha, Util::JPEG_ALPHA_SUFFIX}}) {
        const auto bytes = Util::encode_jpeg(picture, half, quality);
        const auto file = root / (view.picture.path + suffix);
        // An empty encoding counts as a failed write. The run stops at the first failure, and
        // files written before it stay in place.
        if (bytes.empty() || !write_file(file, bytes)) {
          std::fprintf(stderr, "meta render-pictures: cannot write %s\n", file.string().c_str());
          return EXIT_FAILURE;
        }
        std::printf("%s %zu\n", (view.picture.path + suffix).c_str(), bytes.size());
      }
    }
    if (scene.episode) {
      const std::string icon = episode_dir(scene.id) + "Icons/" + NEXT_EPISODE_ICON + ".json";
      // The label is the following episode's number: episode 4 gets an icon showing 5.
      const std::string sheet = next_episode_icon_sheet(*scene.episode + 1);
      if (!write_file(root / icon, std::vector<uint8_t>(sheet.begin(), sheet.end()))) {
        std::fprintf(stderr, "meta render-pictures: cannot write %s\n", (root / icon).string().c_str());
        return EXIT_FAILURE;
      }
      std::printf("%s %zu\n", icon.c_str(), sheet.size());
    }
  }
  return EXIT_OK;
}

// Problems are collected instead of stopping at the first, so one call reports them all; an empty
// result means none was found.
std::vector<std::string> episode_pictures_check(const engine::Files& files) {
  std::vector<std::string> out;
  const IntroCards cards = episode_intro_cards(files);
  auto check_pair = [&](const EpisodePicture& p) {
    for (const char* suffix : {Util::JPEG_COLOUR_SUFFIX, Util::JPEG_ALPHA_SUFFIX}) {
      const std::string path = p.path + suffix;
      const auto bytes = files.read_resource_bytes(path);
      if (!bytes) {
        out.push_back(path + ": missing (half of the picture pair " + p.path + ")");
        // Goes on to the other suffix, so a pair with both halves missing yields two lines.
        continue;
      }
      Texture2D texture;
      std::string error;
      if (!Util::decode_jpeg(*bytes, texture, &error)) out.push_back(path + ": not a JPEG picture: " + error);
    }
  };
  for (const auto& e : shipped_episodes(files)) {
    const std::string id = std::to_string(e.id);
    for (const View& v : episode_views(id, e.id, cards.images)) check_pair(v.picture);
    // The lookup leaves off the .json ending with which the render command writes this file.
    const std::string icon = episode_dir(id) + "Icons/" + NEXT_EPISODE_ICON;
    const auto text = files.read_resource_text(icon);
    engine::SpriteCatalogue sheets;
    // A missing file, a sheet that cannot be added and a sheet without sprites all end in the same
    // message.
    const auto sheet = text ? sheets.add_sheet(icon, *text) : std::nullopt;
    if (!sheet || sheet->empty()) out.push_back(icon + ": the next-episode card's icon is missing");
    for (int k = 0; k < cards.texts; ++k) {
      // The size test guards the index. With three cards and two texts, k = 2 is past the end and
      // is reported as card 3 of 3.
      if (static_cast<size_t>(k) >= e.intro_card_texts.size() || e.intro_card_texts[static_cast<size_t>(k)].empty()) {
        out.push_back(std::string("_GameData/Episodes/episodes: episode ") + id + ": intro card " +
                      std::to_string(k + 1) + " of " + std::to_string(cards.texts) + " has no text");
      }
    }
  }
  // The endless loop gets only the picture check; it has no next-episode icon or card texts.
  for (const View& v : episode_views(ENDLESS_LOOP, std::nullopt, 0)) check_pair(v.picture);
  return out;
}

}  // namespace Tovu::App
