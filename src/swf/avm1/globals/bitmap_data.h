// flash.display.BitmapData: the script object and what its methods share.
// The methods live in bitmap_data*.cpp by concern.
#pragma once

#include <cstdint>
#include <memory>

#include "picture/picture.h"
#include "swf/avm1/function.h"
#include "swf/avm1/object.h"
#include "swf/geometry.h"
#include "swf/runtime_bitmap.h"

namespace tarnwick::swf::avm1 {

class BitmapDataObject : public Object {
 public:
  using Object::Object;
  // Null before construction and after dispose().
  std::shared_ptr<RuntimeBitmap> bitmap;
};

// The pixels of a live BitmapData, or null.
RuntimeBitmap* bitmapOf(const Value& value);

// A rectangle of pixels; negative sizes are empty.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};
// {x, y, width, height} of a script object; false when it is no object.
bool readRect(Vm& vm, const Value& value, PixelRect& out);
// {x, y} of a script object (missing fields are 0); false when it is no object.
bool readPoint(Vm& vm, const Value& value, int& x, int& y);
// A whole number of pixels from a script number (NaN and infinities are 0).
int pixelInt(Vm& vm, const Value& value);
// The matrix {a, b, c, d, tx, ty} of a script object in pixels; the identity
// unless the object has all six fields of its own (non-finite values are 0).
Matrix pixelMatrix(Vm& vm, const Value& value);
// `r` clipped to the bitmap.
PixelRect clipTo(const PixelRect& r, const RuntimeBitmap& bitmap);
// Source rectangle and destination point of a copy, clipped to both bitmaps:
// (sx + i, sy + j) goes to (dx + i, dy + j) for i < w, j < h.
struct CopyArea {
  int sx = 0, sy = 0, dx = 0, dy = 0, w = 0, h = 0;
};
CopyArea copyArea(const PixelRect& rect, int dest_x, int dest_y, const RuntimeBitmap& src, const RuntimeBitmap& dst);
// A new flash.geom.Rectangle.
Value newRectangle(Vm& vm, double x, double y, double w, double h);
// A new BitmapData with the given pixels, or undefined.
Value newBitmapData(Vm& vm, std::shared_ptr<RuntimeBitmap> bitmap);

// A bitmap of a picture in 32-bit BGRA with straight alpha; transparent when
// any pixel is.
std::shared_ptr<RuntimeBitmap> runtimeBitmapOf(const Picture& bgra);

// Takes `pixels` from the movie's budget for bitmaps (64 million pixels, a
// quarter of a gigabyte); false when they are not left.
bool reservePixels(Vm& vm, std::int64_t pixels);

// What methods return for too few arguments or a disposed bitmap.
constexpr double kBitmapError = -1;

// Method groups (bitmap_data_copy.cpp, bitmap_data_random.cpp, bitmap_data_draw.cpp).
void installBitmapCopy(Vm& vm, Object* proto);
void installBitmapRandom(Vm& vm, Object* proto);
void installBitmapDraw(Vm& vm, Object* proto);

}  // namespace tarnwick::swf::avm1
