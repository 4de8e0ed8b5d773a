// XMLSocket: present for scripts that use it, but a conversion opens no
// connections, so `connect` fails at once and there is nothing to send or
// close. Text handed to `onData` still becomes an XML document for `onXML`.
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

class XmlSocket : public Object {
 public:
  using Object::Object;
  double timeout = 20000;
};

}  // namespace

void installXmlSocket(Vm& vm) {
  Object* proto = vm.newObject();
  FunctionObject* ctor =
      vm.nativeClass("XMLSocket", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; }, proto);
  ctor->allocate = [](Vm& machine, Object* p) -> Object* { return machine.make<XmlSocket>(p); };
  vm.method(proto, "connect", [](Vm& machine, Object*, const Args& args) -> Value {
    machine.log("XMLSocket.connect(" + machine.toString(args[0]) + ") ignored: no network");
    return false;
  });
  vm.method(proto, "send", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; });
  vm.method(proto, "close", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; });
  vm.method(proto, "onData", [](Vm& machine, Object* self, const Args& args) -> Value {
    const Value xml = machine.construct(machine.get(machine.global, "XML"), {args[0]});
    machine.callMethod(self, "onXML", {xml});
    return Undefined{};
  });
  vm.method(proto, "getTimeout", [](Vm&, Object* self, const Args&) -> Value {
    auto* socket = dynamic_cast<XmlSocket*>(self);
    return socket ? Value(socket->timeout) : Value(Undefined{});
  });
  vm.method(proto, "setTimeout", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (auto* socket = dynamic_cast<XmlSocket*>(self); socket && args.size()) socket->timeout = machine.toNumber(args[0]);
    return Undefined{};
  });
}

}  // namespace tarnwick::swf::avm1
