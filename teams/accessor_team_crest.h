#pragma once
// The views of team crests: one crest (Accessor_TeamCrest, a raw image showing a
// pooled crest texture) and the crest picker popup with its recycling list of rows
// of six crests (Accessor_PopupTeamCrest, Popup_TeamCrest_ScrollerController,
// Popup_TeamCrest_RowView). The picker's state and hooks live in MainTeam.
//
// Lifecycle of a crest view: enabled, it draws its crest and tries again every frame
// while it has none (the pool may be full); disabled, it puts its texture back.

#include <vector>

#include "core/value.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/recycling_list_view.h"

namespace engine {
class Button;
class ComponentRegistry;
class RawImage;
class TemplateSchema;
}  // namespace engine

namespace Tovu {

struct Texture2D;

class Accessor_TeamCrest final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_TeamCrest)

  Accessor_TeamCrest() = default;
  // A copy shows its crest with a texture of its own.
  Accessor_TeamCrest(const Accessor_TeamCrest& other)
      : Component(other),
        TemplateBindable(other),
        crest_jo(other.crest_jo),
        index(other.index),
        rt_image(other.rt_image) {}

  Value crest_jo;
  int32_t index = -1;
  engine::Ref<engine::RawImage> rt_image;

  // Shows crest_jo; without forced nothing happens while a texture is shown.
  void draw_crest(bool forced);
  // The crest's texture from the pool (composed when needed); null for a null object,
  // an invalid crest or a full pool. The caller puts it back.
  static Texture2D* draw_crest(const Value& crest_jo);
  static int32_t get_crest_size();
  // A walk composing many crests; composition is on the CPU, straight into the pool's
  // textures, so the walk needs no shared target: these only mark it.
  static void start_bulk_op();
  static void end_bulk_op();
  static bool bulk_op_open();

  Texture2D* shown_texture() const { return texture_; }

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;

 protected:
  void on_enable() override;
  void update() override;
  void on_disable() override;

 private:
  void put_back();

  Texture2D* texture_ = nullptr;
};

class Popup_TeamCrest_RowView final : public engine::Component, public engine::RecyclableRow {
  ENGINE_COMPONENT(Popup_TeamCrest_RowView)

  // The row's cells, in order (found among the children when not set).
  std::vector<engine::Ref<Accessor_TeamCrest>> crest_cells;

  void set_data(const std::vector<Value>& row_data, int32_t row_item_count, int32_t start_index);
  void refresh_row() override;

  void on_cloned(const engine::CloneMap& map) override;

 protected:
  void awake() override;

 private:
  void find_cells();
};

class Popup_TeamCrest_ScrollerController final : public engine::Component,
                                                 public engine::TemplateBindable,
                                                 public engine::RecyclingListDataSource {
  ENGINE_COMPONENT(Popup_TeamCrest_ScrollerController)

  engine::Ref<engine::RecyclingListView> scroller;
  engine::Ref<engine::GameObject> template_crest_row;
  int32_t items_per_row = 6;
  // Content units of the layout; 370 where the canvas is twice as wide.
  float row_size_units = 370;

  // Refreshes the shown rows.
  void refresh();
  // Reloads the list from the top.
  void draw();

  int row_count(engine::RecyclingListView& list) override;
  float row_size(engine::RecyclingListView& list, int row) override;
  engine::GameObject* row_view(engine::RecyclingListView& list, int row) override;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;

 protected:
  void start() override;
  void on_destroy() override;

 private:
  void attach();
};

class Accessor_PopupTeamCrest final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupTeamCrest)

  engine::Ref<engine::Transform> tr_content_root;
  engine::Ref<engine::GameObject> template_team_crest;
  engine::Ref<engine::Button> btn_confirm;
  engine::Ref<Popup_TeamCrest_ScrollerController> scroller_controller;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

void register_team_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
