#include "swf/render/object_bounds.h"

#include "swf/text_field_state.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace tarnwick::swf::render {
namespace {

// Sprites nested deeper than this add nothing (the drawer stops there too).
constexpr int kMaxNesting = 64;

// Grows `box` by the device box of a rectangle of twips: its four corners
// through `m`.
void addRect(std::optional<DeviceBox>& box, double xmin, double ymin, double xmax, double ymax, const Matrix& m) {
  if (xmin > xmax || ymin > ymax) return;
  for (const double x : {xmin, xmax}) {
    for (const double y : {ymin, ymax}) {
      const double dx = m.a * x + m.c * y + m.tx, dy = m.b * x + m.d * y + m.ty;
      if (!box) box = DeviceBox{dx, dy, dx, dy};
      box->x0 = std::min(box->x0, dx);
      box->y0 = std::min(box->y0, dy);
      box->x1 = std::max(box->x1, dx);
      box->y1 = std::max(box->y1, dy);
    }
  }
}

void addRect(std::optional<DeviceBox>& box, const Rect& r, const Matrix& m) {
  addRect(box, r.xmin, r.ymin, r.xmax, r.ymax, m);
}

void addObject(std::optional<DeviceBox>& box, const DisplayObject& object, const Matrix& device, int nesting) {
  const Character& character = *object.character;
  if (const auto* shape = std::get_if<Shape>(&character)) {
    addRect(box, shape->bounds, device);
  } else if (const auto* morph = std::get_if<MorphShape>(&character)) {
    const double t = object.ratio / 65535.0;
    const auto mix = [t](std::int32_t a, std::int32_t b) { return a + (b - a) * t; };
    const Rect& s = morph->start_bounds;
    const Rect& e = morph->end_bounds;
    addRect(box, mix(s.xmin, e.xmin), mix(s.ymin, e.ymin), mix(s.xmax, e.xmax), mix(s.ymax, e.ymax), device);
  } else if (const auto* text = std::get_if<Text>(&character)) {
    addRect(box, text->bounds, device);
  } else if (const auto* edit = std::get_if<EditText>(&character)) {
    addRect(box, object.text ? object.text->field.bounds : edit->bounds, device);
  } else if (const auto* bitmap = std::get_if<Bitmap>(&character)) {
    addRect(box, 0, 0, bitmap->picture.width() * 20.0, bitmap->picture.height() * 20.0, device);
  } else if (const auto* video = std::get_if<VideoStream>(&character)) {
    addRect(box, 0, 0, video->width * 20.0, video->height * 20.0, device);
  } else if (const Timeline* children = object.children(); children && nesting < kMaxNesting) {
    if (children->drawing) addRect(box, children->drawing->bounds, device);
    for (const auto& [depth, child] : children->displayList()) {
      if (child.visible || child.clip_depth > 0) addObject(box, child, device * child.matrix, nesting + 1);
    }
  }
}

}  // namespace

std::optional<DeviceBox> deviceBounds(const DisplayObject& object, const Matrix& device) {
  std::optional<DeviceBox> box;
  addObject(box, object, device, 0);
  return box;
}

PixelBox objectPixels(const DisplayObject& object, const Matrix& device, int width, int height) {
  const auto box = deviceBounds(object, device);
  if (!box) return {};
  const auto clamp = [](double v, int hi) { return static_cast<int>(std::clamp(v, 0.0, double(hi))); };
  return {clamp(std::round(box->x0), width), clamp(std::round(box->y0), height), clamp(std::round(box->x1), width),
          clamp(std::round(box->y1), height)};
}

}  // namespace tarnwick::swf::render
