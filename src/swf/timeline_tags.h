// The control tags of a timeline (the main movie or a sprite), grouped by
// frame: what changes on the display list and which scripts run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "swf/filters.h"
#include "swf/geometry.h"

namespace tarnwick::swf {

// Event handlers of a placed clip (onClipEvent).
enum ClipEvent : std::uint32_t {
  kClipLoad = 0x1,
  kClipEnterFrame = 0x2,
  kClipUnload = 0x4,
  kClipData = 0x100,
  kClipInitialize = 0x200,
  kClipConstruct = 0x40000,
};

struct ClipAction {
  std::uint32_t events = 0;
  std::vector<std::uint8_t> code;
};

// PlaceObject 1-3. Absent fields keep the value of the object already at
// the depth (when `move`) or take their defaults.
struct PlaceObject {
  int version = 1;
  std::uint16_t depth = 0;
  bool move = false;  // modifies the object at `depth` (replaces it when character_id is set)
  std::optional<std::uint16_t> character_id;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> color_transform;
  std::optional<std::uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<std::uint16_t> clip_depth;
  std::optional<std::vector<Filter>> filters;
  std::optional<BlendMode> blend_mode;
  std::optional<bool> visible;
  std::optional<Rgba> background_color;
  std::optional<std::string> class_name;
  bool cache_as_bitmap = false;
  std::vector<ClipAction> clip_actions;
};

struct RemoveObject {
  std::uint16_t depth = 0;
  std::optional<std::uint16_t> character_id;  // RemoveObject (1) names it
};

// The bytes of one DoAction (or DoInitAction) tag: ActionScript 1/2 byte code.
struct ActionBlock {
  std::vector<std::uint8_t> code;
  // DoInitAction: the sprite it initialises; runs once, before the frame's
  // other scripts.
  std::optional<std::uint16_t> init_sprite_id;
};

using ControlTag = std::variant<PlaceObject, RemoveObject, ActionBlock>;

struct Frame {
  std::vector<ControlTag> tags;  // in file order
  std::vector<std::string> labels;
};

}  // namespace tarnwick::swf
