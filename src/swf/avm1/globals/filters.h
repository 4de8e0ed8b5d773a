// flash.filters objects and their conversion to the filters the renderer
// draws (filters.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "swf/avm1/object.h"
#include "swf/filters.h"

namespace tarnwick::swf::avm1 {

enum class FilterClass : std::uint8_t {
  Bevel,
  Blur,
  ColorMatrix,
  Convolution,
  DisplacementMap,
  DropShadow,
  Glow,
  GradientBevel,
  GradientGlow
};

// One property of a filter class and how assigned values are kept.
struct FilterField;

struct FilterClassInfo {
  FilterClass kind;
  const char* name;
  std::vector<FilterField> fields;  // in the order of the constructor's parameters
};

class FilterObject : public Object {
 public:
  FilterObject(Object* proto, bool case_sensitive);
  bool getVirtual(Vm& vm, const std::string& name, Value& out) override;
  bool setVirtual(Vm& vm, const std::string& name, const Value& value) override;
  void virtualNames(Vm& vm, std::vector<std::string>& names) override;

  void setDefaults();
  // Stores a value in the field's range (may throw what the script throws).
  void assign(Vm& vm, std::size_t index, const Value& value);
  // The filter the renderer draws; none for a displacement map.
  std::optional<Filter> toFilter() const;
  // Matrices take the size their class gives them.
  void fitMatrix();

  const FilterClassInfo* info = nullptr;
  std::vector<Value> values;              // per field: numbers, flags, texts, bitmaps
  std::vector<std::vector<double>> lists;  // per field: arrays and matrices
  double point_x = 0, point_y = 0;         // mapPoint

 private:
  const FilterField* field(const std::string& name, std::size_t& index) const;
  double number(const char* name) const;
  bool flag(const char* name) const;
  std::string text(const char* name) const;
  const std::vector<double>& numbers(const char* name) const;
};

// A new script object for a filter of a display object.
Value filterToScript(Vm& vm, const Filter& filter);
// `filters` of a clip or a field: copies of what it is drawn with; a list of filter objects sets them.
Value scriptFilters(Vm& vm, const std::vector<Filter>& filters);
std::vector<Filter> filtersFromScript(const Value& list);

}  // namespace tarnwick::swf::avm1
