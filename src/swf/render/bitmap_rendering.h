// Lends the renderer to BitmapData.draw and applyFilter (see runtime_bitmap.h).
#pragma once

namespace tarnwick::swf::render {

// Fills in bitmapRendering(); true.
bool installBitmapRendering();

}  // namespace tarnwick::swf::render
