// A small ActionScript 1/2 interpreter for frame scripts: the timeline
// actions (play, stop, goto, targets, wait-for-frame) and enough of the
// stack machine to compute their arguments. Other actions are stepped over
// by their length without effect, keeping the stack balanced where their
// stack use is known.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace tarnwick::swf {

class Timeline;
class TimelineEngine;

// Runs one block of byte code with `self` as the script's own timeline.
void runActionBlock(TimelineEngine& engine, const std::shared_ptr<Timeline>& self,
                    std::span<const std::uint8_t> code);

}  // namespace tarnwick::swf
