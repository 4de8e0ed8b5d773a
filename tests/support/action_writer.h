// Builds ActionScript 1/2 byte code for DoAction tags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick::swf_writer {

class ActionWriter {
 public:
  ActionWriter& play();
  ActionWriter& stop();
  ActionWriter& nextFrame();
  ActionWriter& prevFrame();
  ActionWriter& gotoFrame(std::uint16_t frame);  // 0-based
  ActionWriter& gotoLabel(const std::string& label);
  ActionWriter& setTarget(const std::string& path);
  ActionWriter& setTarget2();  // target from the stack
  ActionWriter& gotoFrame2(bool play);  // frame from the stack (1-based number, label or "path:frame")
  ActionWriter& waitForFrame(std::uint16_t frame, std::uint8_t skip);
  ActionWriter& constantPool(const std::vector<std::string>& constants);
  ActionWriter& pushString(const std::string& s);
  ActionWriter& pushNumber(double value);   // as a double
  ActionWriter& pushInteger(std::int32_t value);
  ActionWriter& pushConstant(std::uint8_t index);
  ActionWriter& jump(std::int16_t offset);
  ActionWriter& ifTrue(std::int16_t offset);
  ActionWriter& pushUndefined();
  ActionWriter& pushRegister(std::uint8_t index);
  // DefineFunction with `body` (its closing 0 left off) as the function's code.
  ActionWriter& defineFunction(const std::string& name, const std::vector<std::string>& params,
                               const ActionWriter& body);
  // Any action: code and data (data only for codes from 0x80 up).
  ActionWriter& raw(std::uint8_t code, const std::vector<std::uint8_t>& data = {});
  // Another writer's actions, without its closing 0 (a function body).
  ActionWriter& append(const ActionWriter& other);

  // The byte code with its closing 0.
  std::vector<std::uint8_t> bytes() const;

 private:
  std::vector<std::uint8_t> code_;
};

}  // namespace tarnwick::swf_writer
