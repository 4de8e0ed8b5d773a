#include "swf/shape.h"

namespace tarnwick::swf {

bool isGradient(FillType type) {
  return type == FillType::LinearGradient || type == FillType::RadialGradient ||
         type == FillType::FocalGradient;
}

bool isBitmap(FillType type) {
  return type == FillType::RepeatingBitmap || type == FillType::ClippedBitmap ||
         type == FillType::NonSmoothedRepeatingBitmap || type == FillType::NonSmoothedClippedBitmap;
}

bool isRepeatingBitmap(FillType type) {
  return type == FillType::RepeatingBitmap || type == FillType::NonSmoothedRepeatingBitmap;
}

bool isSmoothedBitmap(FillType type) {
  return type == FillType::RepeatingBitmap || type == FillType::ClippedBitmap;
}

}  // namespace tarnwick::swf
