#include "swf/render/shape_painter.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "swf/render/curve_flattening.h"
#include "swf/render/coverage_paint.h"
#include "swf/render/fill_paint.h"
#include "swf/render/runtime_bitmap_painter.h"
#include "swf/render/scanline.h"
#include "swf/render/shared_edges.h"
#include "swf/render/stroke_outline.h"

namespace tarnwick::swf::render {
namespace {

void setSolid(cairo_t* cr, const Rgba& color, const ColorTransform& transform, const PaintContext& context) {
  if (context.mask) {
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    return;
  }
  const Rgba c = transform.apply(color);
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

cairo_line_cap_t capOf(CapStyle cap) {
  switch (cap) {
    case CapStyle::None: return CAIRO_LINE_CAP_BUTT;
    case CapStyle::Square: return CAIRO_LINE_CAP_SQUARE;
    case CapStyle::Round: break;
  }
  return CAIRO_LINE_CAP_ROUND;
}

cairo_line_join_t joinOf(JoinStyle join) {
  switch (join) {
    case JoinStyle::Bevel: return CAIRO_LINE_JOIN_BEVEL;
    case JoinStyle::Miter: return CAIRO_LINE_JOIN_MITER;
    case JoinStyle::Round: break;
  }
  return CAIRO_LINE_JOIN_ROUND;
}

// A matrix squeezed flat or broken draws nothing (and would put Cairo into
// an error state).
bool drawable(const Matrix& m) {
  const double det = m.a * m.d - m.b * m.c;
  return std::isfinite(det) && std::abs(det) > 1e-12 && std::isfinite(m.tx) && std::isfinite(m.ty);
}

// The inverse of a drawable matrix.
Matrix inverse(const Matrix& m) {
  const double det = m.a * m.d - m.b * m.c;
  return {m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.ty - m.d * m.tx) / det,
          (m.b * m.tx - m.a * m.ty) / det};
}

// The factor by which a line's width grows with the object's own matrix:
// none with both no-scale flags, the vertical or horizontal scale with one,
// and otherwise the smaller of the two.
double ownWidthScale(const LineStyle& line, const Matrix& own) {
  const double sx = std::hypot(own.a, own.b), sy = std::hypot(own.c, own.d);
  if (line.no_hscale && line.no_vscale) return 1.0;
  if (line.no_hscale) return sy;
  if (line.no_vscale) return sx;
  return std::min(sx, sy);
}

// The smaller of the two factors by which `m` stretches lengths.
double smallerScale(const Matrix& m) {
  const double p = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d;
  const double det = m.a * m.d - m.b * m.c;
  const double q = std::sqrt(std::max(0.0, p * p - 4 * det * det));
  return std::sqrt(std::max(0.0, (p - q) / 2));
}

// With anti-aliasing Flash strokes a line with a round pen in the space the
// object is placed in, its width scaled by a single factor of the object's
// own matrix; the pen then stretches with the matrices of the objects
// around it. A line thinner than a pixel is drawn one pixel wide.
void setPen(cairo_t* cr, const LineStyle& style, const Matrix& device, const Matrix& own) {
  const double width = style.width * ownWidthScale(style, own);
  const Matrix outer = device * inverse(own);
  if (std::isfinite(width) && drawable(outer) && width * smallerScale(outer) >= 1.0) {
    const cairo_matrix_t m = toCairo(outer);
    cairo_set_matrix(cr, &m);
    cairo_set_line_width(cr, width);
    return;
  }
  cairo_identity_matrix(cr);
  cairo_set_line_width(cr, 1.0);
}

// The pattern of mip level `level` of a bitmap fill, or of the deepest level
// the bitmap has; levels are made on first use.
cairo_pattern_t* mipPattern(const FillStyle& fill, FillSource& cache, int level) {
  while (static_cast<int>(cache.levels.size()) < level) {
    cairo_surface_t* last = cache.levels.empty() ? cache.bitmap.get() : cache.levels.back().surface.get();
    SurfacePtr half = halvedSurface(last);
    if (!half) break;
    PatternPtr pattern = bitmapPattern(half.get(), fill, false, static_cast<int>(cache.levels.size()) + 1);
    cache.levels.push_back({std::move(half), std::move(pattern)});
  }
  if (level == 0 || cache.levels.empty()) {
    // The bitmap itself, smoothed when the fill asks for it.
    cairo_pattern_set_filter(cache.pattern.get(),
                             isSmoothedBitmap(fill.type) ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    return cache.pattern.get();
  }
  return cache.levels[std::min<std::size_t>(level, cache.levels.size()) - 1].pattern.get();
}

// At high quality Flash draws a shape of bitmap fills alone the way it draws
// bitmaps: on whole pixels at 100 % and without anti-aliasing.
bool bitmapsOnly(const ShapeGeometry& g) {
  if (g.fills.empty() || !g.lines.empty()) return false;
  return std::all_of(g.fills.begin(), g.fills.end(), [](const FillStyle& f) { return isBitmap(f.type); });
}

// Walks `path` (shape twips) into `sink`, which takes moveTo, lineTo,
// curvePoint (the points inside a curve) and close in single-precision
// pixels of the shape (twips / 20), curves cut there into straight pieces,
// as the reference pictures were made.
template <typename Sink>
void walkShapePixels(const PathData& path, Sink& sink) {
  const auto pixels = [](double twips) { return static_cast<float>(std::round(twips) / 20); };
  const auto curvePoint = [&](float x, float y) { sink.curvePoint(x, y); };
  const auto& data = path.data;
  float last_x = 0, last_y = 0;  // the previous point
  for (std::size_t i = 0; i < data.size(); i += static_cast<std::size_t>(data[i].header.length)) {
    const cairo_path_data_t* p = &data[i];
    switch (p->header.type) {
      case CAIRO_PATH_MOVE_TO:
      case CAIRO_PATH_LINE_TO: {
        last_x = pixels(p[1].point.x);
        last_y = pixels(p[1].point.y);
        if (p->header.type == CAIRO_PATH_MOVE_TO) {
          sink.moveTo(last_x, last_y);
        } else {
          sink.lineTo(last_x, last_y);
        }
        break;
      }
      case CAIRO_PATH_CURVE_TO: {
        // The geometry holds quadratic curves as cubic ones; the quadratic
        // control point is found back from the first cubic one.
        const double from_x = std::round(last_x * 20.0), from_y = std::round(last_y * 20.0);
        const float cx = pixels(from_x + 1.5 * (p[1].point.x - from_x));
        const float cy = pixels(from_y + 1.5 * (p[1].point.y - from_y));
        const float x = pixels(p[3].point.x), y = pixels(p[3].point.y);
        flattenQuadratic(last_x, last_y, cx, cy, x, y, kCurveTolerance, curvePoint);
        sink.lineTo(x, y);
        last_x = x;
        last_y = y;
        break;
      }
      case CAIRO_PATH_CLOSE_PATH: sink.close(); break;
    }
  }
}

// The map from the shape's pixels to the device, in single precision.
FloatMatrix shapePixelsToDevice(const Matrix& device) {
  return {static_cast<float>(device.a * 20), static_cast<float>(device.b * 20), static_cast<float>(device.c * 20),
          static_cast<float>(device.d * 20), static_cast<float>(device.tx), static_cast<float>(device.ty)};
}

// Walks `path` (shape twips) mapped by `device` into `sink`, which takes
// moveTo, lineTo and close in device pixels; each point of the shape's
// pixels is mapped in single precision.
template <typename Sink>
void walkPath(const PathData& path, const Matrix& device, Sink& sink) {
  struct Mapped {
    FloatMatrix m;
    Sink& sink;
    void moveTo(float x, float y) { sink.moveTo(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty); }
    void lineTo(float x, float y) { sink.lineTo(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty); }
    void curvePoint(float x, float y) { lineTo(x, y); }
    void close() { sink.close(); }
  } mapped{shapePixelsToDevice(device), sink};
  walkShapePixels(path, mapped);
}

// The pixels of the target inside the clip of `cr`.
CoveredBox clipBox(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_target(cr);
  const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  cairo_restore(cr);
  return {std::max(0, static_cast<int>(std::floor(x1))), std::max(0, static_cast<int>(std::floor(y1))),
          std::min(width, static_cast<int>(std::ceil(x2))), std::min(height, static_cast<int>(std::ceil(y2)))};
}

// Fills are decided by our own scanline rules, which are Flash's: the
// pixels `paths` cover together (or, anti-aliased, the share of each pixel)
// are then filled with the source set on `cr`. False where Cairo must fill
// instead.
bool fillByScanlines(cairo_t* cr, std::span<const PathData* const> paths, const Matrix& device, bool winding) {
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  static thread_local ScanlineRasterizer rasterizer;
  rasterizer.reset();
  for (const PathData* path : paths) walkPath(*path, device, rasterizer);
  const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
  rasterizer.close();
  // Pixels covered wholly or not at all are the same with samples as by
  // their centres.
  static thread_local Coverage coverage;
  if (rasterizer.onWholePixels()) {
    if (rasterizer.fillUpright(winding, width, height, coverage)) paintBoxes(cr, coverage);
    return true;
  }
  if (cairo_get_antialias(cr) == CAIRO_ANTIALIAS_NONE) {
    if (rasterizer.fillAliased(winding, width, height, coverage)) paintBoxes(cr, coverage);
    return true;
  }
  // Only the pixels inside the clip are worked out.
  static thread_local std::vector<std::uint8_t> counts;
  CoveredBox box{};
  if (!rasterizer.fillSampled(winding, clipBox(cr), box, counts)) return true;
  for (std::uint8_t& c : counts) c = sampleAlpha(c);
  paintThroughAlpha(cr, box, counts);
  return true;
}

// Without anti-aliasing a line is turned into an outline in the shape's
// pixels, as wide as the line or at least one of those pixels, and filled
// with the source of `cr` by the scanline rules. False where Cairo must
// stroke instead.
bool strokeByScanlines(cairo_t* cr, const PathData& path, const LineStyle& style, const Matrix& device) {
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_get_antialias(cr) != CAIRO_ANTIALIAS_NONE || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
    return false;
  }
  static thread_local ScanlineRasterizer rasterizer;
  static thread_local StrokeOutliner outliner(rasterizer);
  rasterizer.reset();
  StrokePen pen;
  pen.half_width = std::max(static_cast<float>(style.width) / 20.0f, 1.0f) / 2;
  pen.start_cap = style.start_cap;
  pen.end_cap = style.end_cap;
  pen.join = style.join;
  pen.miter_limit = static_cast<float>(style.miter_limit);
  pen.may_close = !style.no_close;
  outliner.start(pen, shapePixelsToDevice(device));
  walkShapePixels(path, outliner);
  outliner.finish();
  rasterizer.close();
  static thread_local Coverage coverage;
  const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
  if (rasterizer.fillAliased(true, width, height, coverage)) paintBoxes(cr, coverage);
  return true;
}

// Where a fill's source lies: the bitmaps Flash draws shifted move one
// pixel down and right inside the outline, which stays.
Matrix sourcePlacement(const FillStyle& fill, const Matrix& device, const PaintContext& context) {
  if (!isBitmap(fill.type) || !context.cache) return device;
  const Bitmap* bitmap = context.cache->bitmap(fill.bitmap_id);
  if (!bitmap || !bitmap->drawn_shifted) return device;
  return Matrix{1, 0, 0, 1, 1, 1} * device;
}

// Fills `path` (shape twips, mapped by `device`) with the source of `cr`.
void fillPath(cairo_t* cr, const PathData& path, const Matrix& device, bool winding) {
  const PathData* const paths[] = {&path};
  if (fillByScanlines(cr, paths, device, winding)) return;
  const cairo_matrix_t matrix = toCairo(device);
  cairo_set_matrix(cr, &matrix);
  cairo_new_path(cr);
  path.appendTo(cr);
  cairo_fill(cr);
}

// The alpha a fill draws with, on average over a gradient's stops.
double fillOpacity(const FillStyle& fill, const ColorTransform& transform, const PaintContext& context) {
  if (context.mask) return 1.0;
  if (fill.type == FillType::Solid) return transform.apply(fill.color).a / 255.0;
  if (!isGradient(fill.type) || fill.gradient.stops.empty()) return 1.0;
  double sum = 0;
  for (const GradientStop& stop : fill.gradient.stops) sum += transform.apply(stop.color).a;
  return sum / (255.0 * static_cast<double>(fill.gradient.stops.size()));
}

// The anti-aliased fills of one style group, each through its share of the
// pixels it meets the others in (see shared_edges.h).
void paintMeetingFills(cairo_t* cr, CachedShape& shape, const StyleGroup& group, const Matrix& device,
                       const ColorTransform& transform, const PaintContext& context) {
  const ShapeGeometry& g = shape.geometry;
  static thread_local ScanlineRasterizer rasterizer;
  static thread_local std::vector<SampledFill> fills;
  fills.resize(group.fills.size());
  const CoveredBox clip = clipBox(cr);
  for (std::size_t i = 0; i < group.fills.size(); ++i) {
    rasterizer.reset();
    walkPath(group.fills[i].path, device, rasterizer);
    SampledFill& f = fills[i];
    rasterizer.fillSampled(g.winding, clip, f.box, f.coverage);
    f.opacity = fillOpacity(g.fills[group.fills[i].style], transform, context);
  }
  shareEdgePixels(fills);
  for (std::size_t i = 0; i < group.fills.size(); ++i) {
    if (fills[i].coverage.empty()) continue;
    const FillStyle& style = g.fills[group.fills[i].style];
    const cairo_matrix_t source_matrix = toCairo(sourcePlacement(style, device, context));
    cairo_set_matrix(cr, &source_matrix);
    setFillSource(cr, style, shape.fills[group.fills[i].style], transform, context);
    paintThroughAlpha(cr, fills[i].box, fills[i].coverage);
  }
}

}  // namespace

void setFillSource(cairo_t* cr, const FillStyle& fill, FillSource& cache, const ColorTransform& transform,
                   const PaintContext& context) {
  if (fill.type == FillType::Solid || context.mask) {
    setSolid(cr, fill.color, transform, context);
    return;
  }
  const bool aliased = cairo_get_antialias(cr) == CAIRO_ANTIALIAS_NONE;
  if (!cache.ready || !(cache.transform == transform) || (isGradient(fill.type) && cache.aliased != aliased)) {
    cache.levels.clear();
    cache.pattern.reset();
    cache.bitmap.reset();
    if (isGradient(fill.type)) {
      cache.pattern = gradientPattern(fill, transform, aliased);
    } else if (fill.runtime_bitmap && (cache.bitmap = runtimeBitmapSurface(*fill.runtime_bitmap, transform, false))) {
      cache.pattern = bitmapPattern(cache.bitmap.get(), fill, true);
    } else if (const Bitmap* bitmap = context.cache->bitmap(fill.bitmap_id);
               bitmap && !bitmap->picture.empty()) {
      cache.bitmap = bitmapSurface(bitmap->picture, transform);
      cache.pattern = bitmapPattern(cache.bitmap.get(), fill, true);
    } else {
      cache.pattern.reset(cairo_pattern_create_rgba(0, 0, 0, 0));
    }
    cache.transform = transform;
    cache.aliased = aliased;
    cache.ready = true;
  }
  if (isGradient(fill.type)) placeGradient(cr, cache.pattern.get(), fill.gradient);
  if (!isBitmap(fill.type) || !cache.bitmap) {
    cairo_set_source(cr, cache.pattern.get());
    return;
  }
  cairo_matrix_t device;
  cairo_get_matrix(cr, &device);
  const Matrix to_device = Matrix{device.xx, device.yx, device.xy, device.yy, 0, 0} * fill.bitmap_matrix;
  if (context.quality == Quality::High && notEnlarged(to_device)) {
    cairo_set_source(cr, mipPattern(fill, cache, mipLevel(to_device)));
    return;
  }
  const bool smooth = isSmoothedBitmap(fill.type);
  cairo_pattern_set_filter(cache.pattern.get(), smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  cairo_set_source(cr, cache.pattern.get());
}

void paintShape(cairo_t* cr, CachedShape& shape, const Matrix& device, const Matrix& own,
                const ColorTransform& transform, const PaintContext& context) {
  if (!drawable(device) || !drawable(own)) return;
  const ShapeGeometry& g = shape.geometry;
  const bool as_bitmap = context.quality == Quality::High && bitmapsOnly(g);
  const cairo_matrix_t matrix = toCairo(as_bitmap ? pixelAligned(device) : device);
  const cairo_antialias_t antialias = cairo_get_antialias(cr);
  if (as_bitmap) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, g.winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  const bool sampled = !as_bitmap && antialias != CAIRO_ANTIALIAS_NONE &&
                       cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE;
  for (const StyleGroup& group : g.groups) {
    if (sampled && group.fills.size() > 1) {
      paintMeetingFills(cr, shape, group, device, transform, context);
    } else {
      for (const StyledPath& fill : group.fills) {
        const Matrix fill_device = as_bitmap ? pixelAligned(device) : device;
        const cairo_matrix_t source_matrix = toCairo(sourcePlacement(g.fills[fill.style], fill_device, context));
        cairo_set_matrix(cr, &source_matrix);
        setFillSource(cr, g.fills[fill.style], shape.fills[fill.style], transform, context);
        fillPath(cr, fill.path, fill_device, g.winding);
      }
    }
    // A mask is made of its fills alone: its lines hide nothing.
    if (context.mask) continue;
    for (const StyledPath& line : group.lines) {
      const LineStyle& style = g.lines[line.style];
      cairo_set_matrix(cr, &matrix);
      if (style.fill) {
        setFillSource(cr, *style.fill, shape.lines[line.style], transform, context);
      } else {
        setSolid(cr, style.color, transform, context);
      }
      if (strokeByScanlines(cr, line.path, style, device)) continue;
      cairo_new_path(cr);
      line.path.appendTo(cr);
      setPen(cr, style, device, own);
      cairo_set_line_cap(cr, capOf(style.start_cap));
      cairo_set_line_join(cr, joinOf(style.join));
      cairo_set_miter_limit(cr, std::max(1.0, style.miter_limit));
      cairo_stroke(cr);
    }
  }
  cairo_new_path(cr);
  cairo_set_antialias(cr, antialias);
}

void paintSolidShape(cairo_t* cr, const CachedShape& shape, const Matrix& device, const Rgba& color,
                     const ColorTransform& transform, const PaintContext& context) {
  if (!drawable(device)) return;
  setSolid(cr, color, transform, context);
  static thread_local std::vector<const PathData*> paths;
  paths.clear();
  for (const StyleGroup& group : shape.geometry.groups) {
    for (const StyledPath& fill : group.fills) paths.push_back(&fill.path);
  }
  if (fillByScanlines(cr, paths, device, shape.geometry.winding)) return;
  const cairo_matrix_t matrix = toCairo(device);
  cairo_set_matrix(cr, &matrix);
  cairo_set_fill_rule(cr, shape.geometry.winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_new_path(cr);
  for (const PathData* path : paths) path->appendTo(cr);
  cairo_fill(cr);
}

}  // namespace tarnwick::swf::render
