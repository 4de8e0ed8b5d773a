// UTF-8 and code points.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick::swf {

// Bytes that are not valid UTF-8 stand for themselves.
std::u32string toUtf32(std::string_view utf8);
std::string toUtf8(const std::u32string& text);

}  // namespace tarnwick::swf
