#include "swf/render/shape_geometry.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace tarnwick::swf::render {
namespace {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Edge {
  Point from;
  Point control;
  Point to;
  bool curved = false;

  Edge reversed() const { return {to, control, from, curved}; }
};

std::uint64_t key(const Point& p) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
         static_cast<std::uint32_t>(p.y);
}

void moveTo(PathData& path, const Point& p) {
  cairo_path_data_t header;
  header.header.type = CAIRO_PATH_MOVE_TO;
  header.header.length = 2;
  cairo_path_data_t point;
  point.point.x = p.x;
  point.point.y = p.y;
  path.data.push_back(header);
  path.data.push_back(point);
}

void edgeTo(PathData& path, const Edge& e) {
  cairo_path_data_t header;
  if (!e.curved) {
    header.header.type = CAIRO_PATH_LINE_TO;
    header.header.length = 2;
    path.data.push_back(header);
    cairo_path_data_t point;
    point.point.x = e.to.x;
    point.point.y = e.to.y;
    path.data.push_back(point);
    return;
  }
  // The quadratic Bezier as the cubic one Cairo draws.
  header.header.type = CAIRO_PATH_CURVE_TO;
  header.header.length = 4;
  path.data.push_back(header);
  cairo_path_data_t p;
  p.point.x = e.from.x + 2.0 / 3.0 * (e.control.x - e.from.x);
  p.point.y = e.from.y + 2.0 / 3.0 * (e.control.y - e.from.y);
  path.data.push_back(p);
  p.point.x = e.to.x + 2.0 / 3.0 * (e.control.x - e.to.x);
  p.point.y = e.to.y + 2.0 / 3.0 * (e.control.y - e.to.y);
  path.data.push_back(p);
  p.point.x = e.to.x;
  p.point.y = e.to.y;
  path.data.push_back(p);
}

void closePath(PathData& path) {
  cairo_path_data_t header;
  header.header.type = CAIRO_PATH_CLOSE_PATH;
  header.header.length = 1;
  path.data.push_back(header);
}

// Links the edges of one fill into closed contours: each contour follows
// edges whose start meets the previous end.
PathData linkContours(const std::vector<Edge>& edges) {
  PathData path;
  std::vector<std::size_t> order(edges.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return key(edges[a].from) < key(edges[b].from);
  });
  std::vector<bool> used(edges.size(), false);
  auto findStartingAt = [&](const Point& p) -> std::ptrdiff_t {
    auto it = std::lower_bound(order.begin(), order.end(), key(p),
                               [&](std::size_t i, std::uint64_t k) { return key(edges[i].from) < k; });
    for (; it != order.end() && edges[*it].from == p; ++it) {
      if (!used[*it]) return static_cast<std::ptrdiff_t>(*it);
    }
    return -1;
  };
  for (std::size_t first = 0; first < edges.size(); ++first) {
    if (used[first]) continue;
    const Point start = edges[first].from;
    moveTo(path, start);
    std::ptrdiff_t current = static_cast<std::ptrdiff_t>(first);
    while (current >= 0) {
      const Edge& e = edges[static_cast<std::size_t>(current)];
      used[static_cast<std::size_t>(current)] = true;
      edgeTo(path, e);
      if (e.to == start) break;
      current = findStartingAt(e.to);
    }
    closePath(path);
  }
  return path;
}

// Lines keep the order of their edges; a gap starts a new sub-path.
PathData linkLines(const std::vector<Edge>& edges) {
  PathData path;
  bool open = false;
  Point last;
  for (const Edge& e : edges) {
    if (!open || !(e.from == last)) moveTo(path, e.from);
    edgeTo(path, e);
    last = e.to;
    open = true;
  }
  return path;
}

class Builder {
 public:
  explicit Builder(ShapeGeometry& geometry) : geometry_(geometry) {}

  void startGroup(const ShapeStyles& styles) {
    flush();
    fill_base_ = geometry_.fills.size();
    line_base_ = geometry_.lines.size();
    geometry_.fills.insert(geometry_.fills.end(), styles.fills.begin(), styles.fills.end());
    geometry_.lines.insert(geometry_.lines.end(), styles.lines.begin(), styles.lines.end());
    fill_edges_.assign(styles.fills.size(), {});
    line_edges_.assign(styles.lines.size(), {});
    fill0_ = fill1_ = line_ = 0;
  }

  void setFill0(std::uint32_t index) { fill0_ = index <= fill_edges_.size() ? index : 0; }
  void setFill1(std::uint32_t index) { fill1_ = index <= fill_edges_.size() ? index : 0; }
  void setLine(std::uint32_t index) { line_ = index <= line_edges_.size() ? index : 0; }

  void add(const Edge& e) {
    if (fill0_ != fill1_) {
      if (fill1_ != 0) fill_edges_[fill1_ - 1].push_back(e);
      if (fill0_ != 0) fill_edges_[fill0_ - 1].push_back(e.reversed());
    }
    if (line_ != 0) line_edges_[line_ - 1].push_back(e);
  }

  void flush() {
    StyleGroup group;
    for (std::size_t i = 0; i < fill_edges_.size(); ++i) {
      if (fill_edges_[i].empty()) continue;
      group.fills.push_back({fill_base_ + i, linkContours(fill_edges_[i])});
    }
    for (std::size_t i = 0; i < line_edges_.size(); ++i) {
      if (line_edges_[i].empty()) continue;
      group.lines.push_back({line_base_ + i, linkLines(line_edges_[i])});
    }
    if (!group.fills.empty() || !group.lines.empty()) geometry_.groups.push_back(std::move(group));
    for (auto& edges : fill_edges_) edges.clear();
    for (auto& edges : line_edges_) edges.clear();
  }

 private:
  ShapeGeometry& geometry_;
  std::size_t fill_base_ = 0;
  std::size_t line_base_ = 0;
  std::vector<std::vector<Edge>> fill_edges_;
  std::vector<std::vector<Edge>> line_edges_;
  std::uint32_t fill0_ = 0, fill1_ = 0, line_ = 0;
};

}  // namespace

void PathData::appendTo(cairo_t* cr) const {
  if (data.empty()) return;
  cairo_path_t path;
  path.status = CAIRO_STATUS_SUCCESS;
  path.data = const_cast<cairo_path_data_t*>(data.data());
  path.num_data = static_cast<int>(data.size());
  cairo_append_path(cr, &path);
}

ShapeGeometry buildGeometry(const ShapeStyles& styles, const std::vector<ShapeRecord>& records,
                            bool winding) {
  ShapeGeometry geometry;
  geometry.winding = winding;
  Builder builder(geometry);
  builder.startGroup(styles);
  Point pen;
  for (const ShapeRecord& record : records) {
    if (const auto* change = std::get_if<StyleChangeRecord>(&record)) {
      if (change->new_styles) builder.startGroup(*change->new_styles);
      if (change->fill_style0) builder.setFill0(*change->fill_style0);
      if (change->fill_style1) builder.setFill1(*change->fill_style1);
      if (change->line_style) builder.setLine(*change->line_style);
      if (change->move_x && change->move_y) pen = {*change->move_x, *change->move_y};
    } else if (const auto* line = std::get_if<StraightEdgeRecord>(&record)) {
      const Point to{pen.x + line->dx, pen.y + line->dy};
      builder.add({pen, pen, to, false});
      pen = to;
    } else if (const auto* curve = std::get_if<CurvedEdgeRecord>(&record)) {
      const Point control{pen.x + curve->control_dx, pen.y + curve->control_dy};
      const Point to{control.x + curve->anchor_dx, control.y + curve->anchor_dy};
      builder.add({pen, control, to, true});
      pen = to;
    }
  }
  builder.flush();
  return geometry;
}

ShapeGeometry buildGlyphGeometry(const std::vector<ShapeRecord>& records) {
  ShapeStyles styles;
  styles.fills.resize(1);
  return buildGeometry(styles, records, false);
}

}  // namespace tarnwick::swf::render
