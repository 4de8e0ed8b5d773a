/*
 * Reads the tags that place and remove objects and define buttons, along with the filter lists and
 * blend modes they share. Each reader consumes its fields strictly in stored order from one
 * ByteReader, because most fields are optional or variable in length and a single wrong width
 * shifts everything after it. Damage throws ParseError out to the caller, except inside clip
 * actions, where the handlers already read are kept.
 */
#include "swf/display_tag_reader.h"

#include <string>

namespace tarnwick::swf {
namespace {

// Holds the unpacked flag byte until the caller copies it into its own filter type.
struct FilterFlags {
  bool inner, knockout, composite_source, on_top;
  int passes;
};

// The flag byte that ends the shadow, glow and bevel filters.
FilterFlags filterFlags(ByteReader& in, bool has_on_top) {
  // Zeroed first, so on_top stays false for filters without that bit. Both layouts fill exactly
  // one byte: three flags with a 5-bit pass count (up to 31), or four flags with a 4-bit one (up
  // to 15).
  FilterFlags f{};
  f.inner = in.flag();
  f.knockout = in.flag();
  f.composite_source = in.flag();
  if (has_on_top) {
    f.on_top = in.flag();
    f.passes = static_cast<int>(in.ub(4));
  } else {
    f.passes = static_cast<int>(in.ub(5));
  }
  in.align();
  return f;
}

GradientFilter readGradientFilter(ByteReader& in, bool bevel) {
  GradientFilter g;
  g.bevel = bevel;
  const std::uint8_t count = in.u8();
  g.stops.resize(count);
  // Stored as two arrays, not pairs: two stops take 8 bytes of colours, then 2 bytes of ratios, so
  // the loops cannot be merged.
  for (auto& stop : g.stops) stop.color = in.rgba();
  for (auto& stop : g.stops) stop.ratio = in.u8();
  g.blur_x = in.fixed16();
  g.blur_y = in.fixed16();
  g.angle = in.fixed16();
  g.distance = in.fixed16();
  g.strength = in.fixed8();
  const FilterFlags f = filterFlags(in, true);
  g.inner = f.inner, g.knockout = f.knockout, g.composite_source = f.composite_source;
  g.on_top = f.on_top, g.passes = f.passes;
  return g;
}

// The id byte alone decides the layout, and no length is stored with it. An unknown id therefore
// has to throw, as the start of the next filter cannot be found.
Filter readFilter(ByteReader& in) {
  const std::uint8_t id = in.u8();
  switch (id) {
    case 0: {
      DropShadowFilter d;
      d.color = in.rgba();
      d.blur_x = in.fixed16();
      d.blur_y = in.fixed16();
      d.angle = in.fixed16();
      d.distance = in.fixed16();
      d.strength = in.fixed8();
      const FilterFlags f = filterFlags(in, false);
      d.inner = f.inner, d.knockout = f.knockout, d.composite_source = f.composite_source;
      d.passes = f.passes;
      return d;
    }
    case 1: {
      BlurFilter b;
      b.blur_x = in.fixed16();
      b.blur_y = in.fixed16();
      // The pass count is the top five bits of the byte; align() drops the other three.
      b.passes = static_cast<int>(in.ub(5));
      in.align();
      return b;
    }
    case 2: {
      GlowFilter g;
      g.color = in.rgba();
      g.blur_x = in.fixed16();
      g.blur_y = in.fixed16();
      g.strength = in.fixed8();
      const FilterFlags f = filterFlags(in, false);
      g.inner = f.inner, g.knockout = f.knockout, g.composite_source = f.composite_source;
      g.passes = f.passes;
      return g;
    }
    case 3: {
      BevelFilter b;
      // Files hold the highlight before the shadow, whatever the SWF file
      // format specification says.
      b.highlight_color = in.rgba();
      b.shadow_color = in.rgba();
      b.blur_x = in.fixed16();
      b.blur_y = in.fixed16();
      b.angle = in.fixed16();
      b.distance = in.fixed16();
      b.strength = in.fixed8();
      const FilterFlags f = filterFlags(in, true);
      b.inner = f.inner, b.knockout = f.knockout, b.composite_source = f.composite_source;
      b.on_top = f.on_top, b.passes = f.passes;
      return b;
    }
    case 4: return readGradientFilter(in, false);
    case 5: {
      ConvolutionFilter c;
      c.matrix_x = in.u8();
      c.matrix_y = in.u8();
      c.divisor = in.f32();
      c.bias = in.f32();
      // A 3 by 3 matrix reads 9 floats and a zero side reads none. Sizes beyond the data end in
      // ParseError from f32().
      for (int i = 0; i < c.matrix_x * c.matrix_y; ++i) c.matrix.push_back(in.f32());
      c.default_color = in.rgba();
      // Skips the six high bits, leaving the two flags as the lowest bits of the same byte.
      in.ub(6);
      c.clamp = in.flag();
      c.preserve_alpha = in.flag();
      return c;
    }
    case 6: {
      ColorMatrixFilter m;
      for (float& v : m.matrix) v = in.f32();
      return m;
    }
    case 7: return readGradientFilter(in, true);
    default: throw ParseError("unknown filter " + std::to_string(id));
  }
}

}  // namespace

BlendMode blendMode(std::uint8_t code) {
  // Code 0 and codes above 14 fall back to Normal, so an odd value does not reject the whole tag.
  return code >= 1 && code <= 14 ? static_cast<BlendMode>(code) : BlendMode::Normal;
}

std::vector<Filter> readFilterList(ByteReader& in) {
  std::vector<Filter> filters;
  for (int n = in.u8(); n > 0; --n) filters.push_back(readFilter(in));
  return filters;
}

namespace {

// Event flags are 16 bits up to SWF 5 and 32 bits from then on.
std::uint32_t readEventFlags(ByteReader& in, int swf_version) {
  return swf_version <= 5 ? in.u16() : in.u32();
}

// A handler runs only for the events the list's own field of all events
// names.
std::vector<ClipAction> readClipActions(ByteReader& in, int swf_version) {
  std::vector<ClipAction> actions;
  try {
    in.u16();
    const std::uint32_t all_events = readEventFlags(in, swf_version);
    for (;;) {
      ClipAction action;
      const std::uint32_t events = readEventFlags(in, swf_version);
      // Zero event flags mark the end of the list.
      if (events == 0) break;
      std::uint32_t size = in.u32();
      if (events & 0x20000) {  // key press: a key code first
        in.u8();
        // The stored size counts the key code, so a size of 10 leaves 9 bytes of code.
        if (size > 0) --size;
      }
      auto code = in.bytes(size);
      action.events = events & all_events;
      action.code.assign(code.begin(), code.end());
      // A handler left with no events is dropped only after its bytes are consumed, which keeps
      // the reader at the start of the next one.
      if (action.events) actions.push_back(std::move(action));
    }
  } catch (const std::exception&) {
    // A damaged handler ends the list: those before it and the placement stay.
  }
  return actions;
}

}  // namespace

PlaceObject readPlaceObject(ByteReader& in, int version, int swf_version) {
  PlaceObject p;
  p.version = version;
  if (version == 1) {
    p.character_id = in.u16();
    p.depth = in.u16();
    p.matrix = in.matrix();
    // The colour transform is optional in version 1 and has no flag: leftover bytes mean it is
    // present.
    if (!in.atEnd()) p.color_transform = in.colorTransform(false);
    return p;
  }
  const std::uint8_t flags = in.u8();
  // Versions below 3 have no second flag byte; zero makes every test on it fail.
  const std::uint8_t flags2 = version >= 3 ? in.u8() : 0;
  p.move = flags & 0x01;
  p.depth = in.u16();
  // The fields follow the stored order, not the order of the flag bits: the class name comes
  // before the character id although its flag is in the second byte.
  if (flags2 & 0x08) p.class_name = in.string();
  if (flags & 0x02) p.character_id = in.u16();
  if (flags & 0x04) p.matrix = in.matrix();
  if (flags & 0x08) p.color_transform = in.colorTransform(true);
  if (flags & 0x10) p.ratio = in.u16();
  if (flags & 0x20) p.name = in.string();
  if (flags & 0x40) p.clip_depth = in.u16();
  if (version >= 3) {
    if (flags2 & 0x01) p.filters = readFilterList(in);
    if (flags2 & 0x02) p.blend_mode = blendMode(in.u8());
    if (flags2 & 0x04) p.cache_as_bitmap = in.u8() != 0;
    if (flags2 & 0x20) p.visible = in.u8() != 0;
    if (flags2 & 0x40) p.background_color = in.rgba();
  }
  // Read last, so a damaged handler list cannot disturb the other fields.
  if (flags & 0x80) p.clip_actions = readClipActions(in, swf_version);
  return p;
}

RemoveObject readRemoveObject(ByteReader& in, int version) {
  RemoveObject r;
  // Later versions store only the depth, and character_id keeps its default.
  if (version == 1) r.character_id = in.u16();
  r.depth = in.u16();
  return r;
}

Button readButton(ByteReader& in, int version) {
  Button b;
  b.version = version;
  b.id = in.u16();
  std::size_t actions_at = 0;
  if (version == 2) {
    b.track_as_menu = in.u8() & 0x01;
    const std::size_t offset_field = in.position();
    const std::uint16_t offset = in.u16();
    // The offset counts from its own field: with the field at position 3, an offset of 40 leads to
    // 43. Zero means no actions, which actions_at = 0 carries on.
    if (offset != 0) actions_at = offset_field + offset;
  }
  for (;;) {
    const std::uint8_t flags = in.u8();
    if (flags == 0) break;
    ButtonRecord r;
    r.hit_test = flags & 0x08;
    r.down = flags & 0x04;
    r.over = flags & 0x02;
    r.up = flags & 0x01;
    r.character_id = in.u16();
    r.depth = in.u16();
    r.matrix = in.matrix();
    if (version == 2) {
      r.color_transform = in.colorTransform(true);
      if (flags & 0x10) r.filters = readFilterList(in);
      if (flags & 0x20) r.blend_mode = blendMode(in.u8());
    }
    b.records.push_back(std::move(r));
  }
  if (version == 1) {
    // Version 1 has a single action with no size, so it takes everything left; the reader must end
    // where the tag does.
    auto code = in.rest();
    b.actions.push_back({0x0008, ActionBlock{{code.begin(), code.end()}, std::nullopt}});
    return b;
  }
  if (actions_at == 0) return b;
  in.seek(actions_at);
  for (;;) {
    const std::size_t start = in.position();
    const std::uint16_t size = in.u16();
    ButtonAction action;
    action.conditions = in.u16();
    // The size includes its own two bytes and the two of the conditions: 10 leaves 6 bytes of
    // code, and 1 to 3 are refused below. Zero marks the last action, which runs to the end of the
    // data.
    const std::size_t end = size == 0 ? in.data().size() : start + size;
    if (end < in.position() || end > in.data().size()) throw ParseError("bad button action size");
    auto code = in.bytes(end - in.position());
    action.actions.code.assign(code.begin(), code.end());
    b.actions.push_back(std::move(action));
    if (size == 0) break;
  }
  return b;
}

}  // namespace tarnwick::swf
