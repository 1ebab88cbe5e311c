/*
 * Runs a separate ImGui context on the engine. Raw input is queued as it arrives, replayed into
 * ImGui's IO by begin_frame, and the draw lists finished by end_frame become triangles in draw, an
 * overlay callback that begin_frame registers. Two flags keep these steps in order: in_frame_
 * marks an open ImGui frame, and frame_rendered_ lets draw run only on finished data. Control
 * places noted during one frame are what find_item searches in the next.
 */
#include "engine/ui/imgui_layer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/render/fonts.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/ui/ui_system.h"

namespace engine {

ImGuiLayer* ImGuiLayer::current_ = nullptr;

namespace {

constexpr float FONT_PIXELS = 15;

// The channel order comes from ImGui's own shift macros; a channel value of 51 becomes 0.2 and 255
// becomes 1.
Color to_color(ImU32 c) {
  return {static_cast<float>((c >> IM_COL32_R_SHIFT) & 0xff) / 255.0f,
          static_cast<float>((c >> IM_COL32_G_SHIFT) & 0xff) / 255.0f,
          static_cast<float>((c >> IM_COL32_B_SHIFT) & 0xff) / 255.0f,
          static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xff) / 255.0f};
}

// The ImGui key slot of each engine key (UiKey order).
constexpr ImGuiKey KEY_SLOTS[] = {ImGuiKey_Escape,     ImGuiKey_Enter,  ImGuiKey_Space,
                                  ImGuiKey_Backspace,  ImGuiKey_Delete, ImGuiKey_LeftArrow,
                                  ImGuiKey_RightArrow, ImGuiKey_Home,   ImGuiKey_End};

}  // namespace

ImGuiLayer::ImGuiLayer(UiSystem& ui) : previous_(current_), ui_(ui) {
  IMGUI_CHECKVERSION();
  ImGuiContext* before = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // panel places come from code, not from a file beside the game
  io.LogFilename = nullptr;
  io.BackendPlatformName = "quenbarrow-engine";
  io.BackendRendererName = "quenbarrow-renderer";
  // Tells ImGui that draw honours each command's VtxOffset, so one list may hold more vertices
  // than a 16-bit index can reach.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  // The slot is the UiKey value plus one, so Escape (0) uses KeysDown[1]. apply_input relies on
  // the same offset, and a new key needs an entry here in UiKey order and room in keys_held_.
  for (size_t i = 0; i < std::size(KEY_SLOTS); ++i) io.KeyMap[KEY_SLOTS[i]] = static_cast<int>(i) + 1;
  const std::filesystem::path font = Fonts::font_file(false);
  std::error_code ec;
  if (!font.empty() && std::filesystem::exists(font, ec)) {
    io.Fonts->AddFontFromFileTTF(font.string().c_str(), FONT_PIXELS);
  } else {
    io.Fonts->AddFontDefault();
  }
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // Called for its side effect: it builds the font atlas, which NewFrame requires. The pixels are
  // fetched again for upload once a renderer is there.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 4;
  style.FrameRounding = 3;
  style.WindowPadding = {6, 6};
  style.ItemSpacing = {6, 4};
  style.Colors[ImGuiCol_WindowBg].w = 0.92f;
  // Setup needed this layer's context to be current; whichever was current before, such as an
  // older layer's, is put back.
  if (before) ImGui::SetCurrentContext(before);

  current_ = this;
  ui_.events().set_raw_listener(this);
  Engine& engine = ui_.engine();
  // The hooks capture this, which is also the key by which the destructor removes both.
  engine.add_frame_hook(FramePhase::Events, this, [this] { begin_frame(); });
  engine.add_frame_hook(FramePhase::End_Of_Frame, this, [this] { end_frame(); });
}

ImGuiLayer::~ImGuiLayer() {
  ui_.engine().remove_frame_hooks(this);
  // A newer layer may have become the listener, so only this layer's own registration is cleared.
  if (ui_.events().raw_listener() == this) ui_.events().set_raw_listener(nullptr);
  if (overlay_graphics_ && Graphics::current() == overlay_graphics_) overlay_graphics_->remove_overlay(overlay_id_);
  // The texture is destroyed only through the renderer that made it, and only while that one is
  // still current.
  if (font_renderer_ && font_texture_ && Graphics::current() && &Graphics::current()->renderer() == font_renderer_) {
    font_renderer_->destroy_texture(font_texture_);
  }
  ImGui::SetCurrentContext(context_);
  if (in_frame_) ImGui::EndFrame();
  ImGui::DestroyContext(context_);
  ImGui::SetCurrentContext(nullptr);
  if (current_ == this) current_ = previous_;
}

// Queues the change for a later frame but answers at once from the windows ImGui already knows,
// because the caller must decide now who gets the press. A release returns false, and buttons
// beyond the two that PointerFrame holds are not queued.
bool ImGuiLayer::raw_button(int button, bool down, Vec2 position) {
  if (button < 0 || button > 1) return false;
  Input in;
  in.kind = Input::Kind::Button;
  in.button = button;
  in.down = down;
  in.position = position;
  queue_.push_back(in);
  return down && is_over_interface(position);
}

void ImGuiLayer::raw_move(Vec2 position) {
  Input in;
  in.kind = Input::Kind::Move;
  in.position = position;
  queue_.push_back(in);
}

void ImGuiLayer::raw_wheel(float steps) {
  Input in;
  in.kind = Input::Kind::Wheel;
  in.steps = steps;
  queue_.push_back(in);
}

void ImGuiLayer::raw_key(UiKey key) {
  Input in;
  in.kind = Input::Kind::Key;
  in.key = key;
  queue_.push_back(in);
}

void ImGuiLayer::raw_text(std::string_view utf8) {
  Input in;
  in.kind = Input::Kind::Text;
  in.text = std::string(utf8);
  queue_.push_back(in);
}

// Replays events in order and stops at a second button or key change, leaving the rest queued.
// With move, press, release and text waiting, one frame takes the move and the press, the next the
// release and the text.
void ImGuiLayer::apply_input() {
  ImGuiIO& io = ImGui::GetIO();
  // These mark changes of this frame only, while held lasts until the release is replayed.
  pointer_.pressed = {};
  pointer_.released = {};
  // Keys pressed last frame are released now: a key event is a tap.
  for (size_t i = 0; i < keys_held_.size(); ++i) {
    if (keys_held_[i]) io.KeysDown[i + 1] = false;
    keys_held_[i] = false;
  }
  io.MouseWheel = 0;
  bool button_changed = false;
  bool key_changed = false;
  while (!queue_.empty()) {
    const Input& in = queue_.front();
    if (in.kind == Input::Kind::Button) {
      if (button_changed) break;
      pointer_.position = in.position;
      pointer_.held[in.button] = in.down;
      (in.down ? pointer_.pressed : pointer_.released)[in.button] = true;
      button_changed = true;
    } else if (in.kind == Input::Kind::Move) {
      // A move after this frame's button change waits: the change happened where it was.
      if (button_changed) break;
      pointer_.position = in.position;
    } else if (in.kind == Input::Kind::Wheel) {
      io.MouseWheel += in.steps;
    } else if (in.kind == Input::Kind::Key) {
      if (key_changed) break;
      const auto slot = static_cast<size_t>(in.key);
      if (slot < keys_held_.size()) {
        keys_held_[slot] = true;
        io.KeysDown[slot + 1] = true;
      }
      key_changed = true;
    } else {
      io.AddInputCharactersUTF8(in.text.c_str());
    }
    queue_.pop_front();
  }
  io.MousePos = {pointer_.position.x, pointer_.position.y};
  io.MouseDown[0] = pointer_.held[0];
  io.MouseDown[1] = pointer_.held[1];
}

void ImGuiLayer::begin_frame() {
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  // Closes a frame whose end_frame did not run; ImGui does not accept a second NewFrame while one
  // is open.
  if (in_frame_) ImGui::EndFrame();
  ImGuiIO& io = ImGui::GetIO();
  const UiScreen& screen = ui_.screen();
  io.DisplaySize = {static_cast<float>(std::max(1, screen.width)), static_cast<float>(std::max(1, screen.height))};
  const double now = ui_.engine().time().unscaled_time();
  // ImGui needs a time step above zero, so the first frame, and a clock that stands still or runs
  // back, count as 1/60 second.
  io.DeltaTime = last_time_ < 0 || now <= last_time_ ? 1.0f / 60.0f : static_cast<float>(now - last_time_);
  last_time_ = now;
  // Must come before NewFrame, which reads the IO fields written here.
  apply_input();
  last_items_ = std::move(items_);
  // A moved-from map has no guaranteed content, so it is emptied explicitly.
  items_.clear();
  ImGui::NewFrame();
  in_frame_ = true;
  // NewFrame invalidates the previous draw data, so draw stays idle until end_frame has run.
  frame_rendered_ = false;
  (void)before;
  // The overlay is added once the renderer is known and stays for the layer's life.
  if (Graphics* g = Graphics::current(); g && g != overlay_graphics_) {
    if (overlay_graphics_ && Graphics::current() == overlay_graphics_) overlay_graphics_->remove_overlay(overlay_id_);
    overlay_graphics_ = g;
    overlay_id_ = g->add_top_overlay([this](Renderer& r) { draw(r); });
  }
}

void ImGuiLayer::end_frame() {
  if (!in_frame_) return;
  ImGui::SetCurrentContext(context_);
  ImGui::Render();
  in_frame_ = false;
  frame_rendered_ = true;
}

bool ImGuiLayer::wants_pointer() const {
  ImGuiContext* ctx = context_;
  if (!ctx) return false;
  // A control dragged beyond its window's edge keeps the pointer while a button is held or the
  // control is active.
  if (ctx->IO.WantCaptureMouse && (pointer_.held[0] || pointer_.held[1] || ctx->ActiveId != 0)) return true;
  return is_over_interface(pointer_.position);
}

bool ImGuiLayer::is_over_interface(Vec2 position) const {
  const ImGuiContext* ctx = context_;
  if (!ctx) return false;
  for (const ImGuiWindow* w : ctx->Windows) {
    // WasActive is set at NewFrame from the frame before, so the test also works before this
    // frame's windows have been issued.
    if (!w->WasActive || w->Hidden) continue;
    // An open modal claims every position, also outside its rectangle.
    if (w->Flags & ImGuiWindowFlags_Modal) return true;
    if (w->Flags & ImGuiWindowFlags_NoMouseInputs) continue;
    if (w->Rect().Contains(ImVec2(position.x, position.y))) return true;
  }
  return false;
}

void ImGuiLayer::note_item(std::string_view label) {
  if (!in_frame_ || !ImGui::IsItemVisible()) return;
  // "Save##2" is stored as "Save", the part ImGui shows.
  const size_t hash = label.find("##");
  const std::string_view shown = hash == std::string_view::npos ? label : label.substr(0, hash);
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  // The part of the control that its window does not clip.
  const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
  // Keeping only the visible part puts find_item's centre on something clickable: a control from x
  // 90 to 130 in a window clipped at 110 is stored as 90 to 110, centre 100.
  const float x0 = std::max(min.x, clip.Min.x), y0 = std::max(min.y, clip.Min.y);
  const float x1 = std::min(max.x, clip.Max.x), y1 = std::min(max.y, clip.Max.y);
  if (x1 <= x0 || y1 <= y0) return;
  // When several controls show the same label in a frame, the first one noted stays.
  items_.try_emplace(std::string(shown), RectF{x0, y0, x1 - x0, y1 - y0});
}

std::optional<Vec2> ImGuiLayer::find_item(std::string_view label) const {
  const auto it = last_items_.find(label);
  if (it == last_items_.end()) return std::nullopt;
  return Vec2{it->second.x + it->second.w * 0.5f, it->second.y + it->second.h * 0.5f};
}

// Uploads the atlas on the first draw and again when a different renderer draws.
void ImGuiLayer::ensure_font_texture(Renderer& renderer) {
  if (font_renderer_ == &renderer && font_texture_) return;
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  Image image(w, h);
  if (image.empty()) return;
  // Source rows are packed at 4 bytes per pixel: with a width of 512, row 2 starts at byte 4096.
  for (int y = 0; y < h; ++y) std::memcpy(image.row(y), pixels + static_cast<size_t>(y) * w * 4, w * 4u);
  font_texture_ = renderer.create_texture(image);
  font_renderer_ = &renderer;
  // The handle travels as ImGui's opaque texture id and draw casts it back, so both conversions
  // must change together.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font_texture_.value)));
}

void ImGuiLayer::draw(Renderer& renderer) {
  if (!frame_rendered_) return;
  ImGui::SetCurrentContext(context_);
  ensure_font_texture(renderer);
  const ImDrawData* data = ImGui::GetDrawData();
  if (!data || !data->Valid) return;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) {
        // ImDrawCallback_ResetRenderState is a marker value, not a function, and must not be
        // called.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      // ClipRect holds two corners, while set_clip gets a corner and a size: (10, 20, 110, 70)
      // becomes 100 by 50 at (10, 20).
      const ImVec4& c = cmd.ClipRect;
      if (c.z <= c.x || c.w <= c.y) continue;
      renderer.set_clip(RectI{static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.z - c.x),
                              static_cast<int>(c.w - c.y)});
      scratch_.clear();
      scratch_.reserve(cmd.ElemCount);
      for (unsigned int i = 0; i < cmd.ElemCount; ++i) {
        // Indices are resolved into a plain triangle list: VtxOffset 1000 and index 5 give vertex
        // 1005, and a quad's 4 vertices become 6 entries.
        const ImDrawVert& v = list->VtxBuffer[static_cast<int>(cmd.VtxOffset + list->IdxBuffer[cmd.IdxOffset + i])];
        scratch_.push_back(Vertex{{v.pos.x, v.pos.y}, to_color(v.col), {v.uv.x, v.uv.y}});
      }
      const auto id = static_cast<uint32_t>(reinterpret_cast<intptr_t>(cmd.GetTexID()));
      renderer.draw_triangles(scratch_, TextureId{id}, BlendMode::Alpha);
    }
  }
  // Lifts the last command's clip so that it does not cut later drawing.
  renderer.set_clip(std::nullopt);
}

}  // namespace engine
