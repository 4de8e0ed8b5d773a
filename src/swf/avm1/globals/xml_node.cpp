// XMLNode: the node tree scripts read and change.
#include "swf/avm1/globals/xml_node.h"

#include <algorithm>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/avm1/xml_parser.h"

namespace tarnwick::swf::avm1 {
namespace {

// Markup longer than the longest script string is cut there.
constexpr std::size_t kMaxMarkup = std::size_t{1} << 24;

// Finds or makes the native node for a script object: the object itself, the node it already
// carries, or a new one tied to it. Null means the object cannot hold a node of this type.
template <class T>
T* adopt(Vm& vm, Object* self) {
  if (!self || self->kind() == ObjectKind::Clip) return nullptr;
  if (auto* own = dynamic_cast<T*>(self)) return own;
  // Running a constructor again on the same object reuses its node instead of replacing it.
  if (auto* carried = dynamic_cast<T*>(asObject(self->internal))) return carried;
  // A plain XMLNode cannot turn into a document, so it is refused and gets no second node.
  if (dynamic_cast<XmlNode*>(self)) return nullptr;
  T* node = vm.make<T>(nullptr);
  // The two links belong together: xmlNodeOf goes from the object to the node through `internal`,
  // and `carrier` leads back.
  node->carrier = self;
  self->internal = node;
  return node;
}

Value scriptOf(XmlNode* node) { return node ? Value(node->script()) : Value(Null{}); }

// Keeps the rule that `children[i]->position` is i. detach and siblingAt use the position as an
// index without searching, so every change in the middle of the list must end here.
void renumber(XmlNode* parent, std::size_t from) {
  for (std::size_t i = from; i < parent->children.size(); ++i) parent->children[i]->position = i;
}

void detach(XmlNode* child) {
  XmlNode* parent = child->parent;
  if (!parent) return;
  parent->children.erase(parent->children.begin() + static_cast<std::ptrdiff_t>(child->position));
  // Uses the old position, so it has to come before the reset below. Taking "b" out of "a", "b",
  // "c" moves "c" from 2 to 1.
  renumber(parent, child->position);
  child->parent = nullptr;
  child->position = 0;
  xmlRefreshChildNodes(parent);
}

// Walks up from `node`, counting `node` itself.
bool isSelfOrAncestor(const XmlNode* candidate, const XmlNode* node) {
  for (const XmlNode* n = node; n; n = n->parent) {
    if (n == candidate) return true;
  }
  return false;
}

// Moves `child` under `parent` at `index`; a node never goes below itself.
void insertAt(XmlNode* parent, XmlNode* child, std::size_t index) {
  // A node below itself would form a loop, and the walks up through parents would never end.
  if (isSelfOrAncestor(child, parent)) return;
  // A node has one parent at a time, so it leaves the old one before it joins the new one.
  detach(child);
  // Clamped after detaching, which may have shortened this same list.
  index = std::min(index, parent->children.size());
  parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(index), child);
  child->parent = parent;
  renumber(parent, index);
  xmlRefreshChildNodes(parent);
}

XmlNode* siblingAt(XmlNode* node, std::ptrdiff_t step) {
  if (!node || !node->parent) return nullptr;
  // Signed, so that the step back from position 0 gives -1 and fails the range test instead of
  // wrapping.
  const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(node->position) + step;
  const auto& siblings = node->parent->children;
  return i >= 0 && i < static_cast<std::ptrdiff_t>(siblings.size()) ? siblings[static_cast<std::size_t>(i)] : nullptr;
}

// "a:b" splits into prefix "a" and local name "b"; a name without a colon,
// or ending in one, has the empty prefix.
std::size_t prefixEnd(const std::string& name) {
  // "a:b" gives 1 and "a:" gives npos. ":b" gives 0, so its prefix is empty and its local name is
  // "b".
  const std::size_t colon = name.find(':');
  return colon != std::string::npos && colon + 1 < name.size() ? colon : std::string::npos;
}

// The namespace declared for `prefix` on the node or above it: the first
// xmlns attribute in enumeration order, any of them for the empty prefix.
Value namespaceFor(Vm& vm, XmlNode* node, const std::string& prefix) {
  for (XmlNode* n = node; n; n = n->parent) {
    // Tested directly, as xmlAttributes would create an empty object on every node passed.
    if (!n->attributes) continue;
    for (const std::string& key : vm.enumerate(n->attributes)) {
      // rfind from position 0 tests only the start of the key.
      if (key.rfind("xmlns", 0) != 0) continue;
      if (prefix.empty() || key == "xmlns:" + prefix) return vm.get(n->attributes, key);
    }
  }
  return Null{};
}

// The reverse of namespaceFor: the nearest declaration whose value is `uri`. "xmlns:a" gives "a",
// plain "xmlns" gives the empty string, and null means that none matches.
Value prefixFor(Vm& vm, XmlNode* node, const std::string& uri) {
  for (XmlNode* n = node; n; n = n->parent) {
    if (!n->attributes) continue;
    for (const std::string& key : vm.enumerate(n->attributes)) {
      if (key.rfind("xmlns", 0) != 0 || vm.toString(vm.get(n->attributes, key)) != uri) continue;
      return key.size() > 5 && key[5] == ':' ? key.substr(6) : std::string();
    }
  }
  return Null{};
}

// Writes all of a node except its children and its closing tag, which xmlToString adds.
void openTag(Vm& vm, XmlNode* node, std::string& out) {
  if (node->type != kXmlElement) {
    xmlEscapeTo(out, node->value.value_or(""));
    return;
  }
  // A document has no name and writes nothing here, though its children are still written.
  if (!node->name) return;
  out += '<';
  out += *node->name;
  if (node->attributes) {
    for (const std::string& key : vm.enumerate(node->attributes)) {
      out += ' ';
      out += key;
      out += "=\"";
      xmlEscapeTo(out, vm.toString(vm.get(node->attributes, key)));
      out += '"';
    }
  }
  // An element without children is closed at once. xmlToString relies on this and writes no
  // closing tag for it.
  out += node->children.empty() ? " />" : ">";
}

using Getter = Value (*)(Vm&, XmlNode*);

// A property of XMLNode.prototype computed from the node it is read on.
template <Getter get>
Value readNode(Vm& vm, Object* self, const Args&) {
  XmlNode* node = xmlNodeOf(self);
  return node ? get(vm, node) : Value(Undefined{});
}

Value attributesOf(Vm& vm, XmlNode* n) { return xmlAttributes(vm, n); }
// The array is made on first read and kept, so scripts get the same one each time. It is a copy of
// the list: changing it does not change the tree, and the next refresh overwrites the change.
Value childNodesOf(Vm& vm, XmlNode* n) {
  if (!n->child_array) {
    n->child_array = vm.newArray();
    xmlRefreshChildNodes(n);
  }
  return n->child_array;
}
Value firstChildOf(Vm&, XmlNode* n) { return scriptOf(n->children.empty() ? nullptr : n->children.front()); }
Value lastChildOf(Vm&, XmlNode* n) { return scriptOf(n->children.empty() ? nullptr : n->children.back()); }
Value nextSiblingOf(Vm&, XmlNode* n) { return scriptOf(siblingAt(n, 1)); }
Value previousSiblingOf(Vm&, XmlNode* n) { return scriptOf(siblingAt(n, -1)); }
Value parentOf(Vm&, XmlNode* n) { return scriptOf(n->parent); }
Value nameOf(Vm&, XmlNode* n) { return n->name ? Value(*n->name) : Value(Null{}); }
Value valueOf(Vm&, XmlNode* n) { return n->value ? Value(*n->value) : Value(Null{}); }
Value typeOf(Vm&, XmlNode* n) { return static_cast<double>(n->type); }
// "a:b" gives "a", a name without a colon gives the empty string, and a node without a name gives
// null.
Value prefixOf(Vm&, XmlNode* n) {
  if (!n->name) return Null{};
  const std::size_t end = prefixEnd(*n->name);
  return end == std::string::npos ? std::string() : n->name->substr(0, end);
}
Value localNameOf(Vm&, XmlNode* n) {
  if (!n->name) return Null{};
  const std::size_t end = prefixEnd(*n->name);
  return end == std::string::npos ? *n->name : n->name->substr(end + 1);
}
Value namespaceUriOf(Vm& vm, XmlNode* n) {
  if (!n->name) return Null{};
  const Value prefix = prefixOf(vm, n);
  // The name was checked above, so prefixOf returned a string and std::get cannot throw.
  const Value uri = namespaceFor(vm, n, std::get<std::string>(prefix));
  // Not found reads as the empty string here, while getNamespaceForPrefix gives null.
  return isNull(uri) ? Value(std::string()) : uri;
}

}  // namespace

// Without a setter the property is marked read-only.
void xmlAccessor(Vm& vm, Object* proto, const char* name, NativeFn get, NativeFn set) {
  Property& p = proto->put(name, Undefined{}, set ? 0 : kReadOnly);
  p.getter = vm.newNative(get);
  p.setter = set ? vm.newNative(set) : nullptr;
}

// Accepts a node itself or an object that carries one. A node counts only once initXmlNode has
// marked it valid, so `new XMLNode()` without arguments is treated as no node.
XmlNode* xmlNodeOf(Object* object) {
  if (!object) return nullptr;
  auto* node = dynamic_cast<XmlNode*>(object);
  if (!node) node = dynamic_cast<XmlNode*>(asObject(object->internal));
  return node && node->valid ? node : nullptr;
}

XmlDocument* xmlDocumentOf(Object* object) { return dynamic_cast<XmlDocument*>(xmlNodeOf(object)); }

XmlNode* adoptXmlNode(Vm& vm, Object* self) { return adopt<XmlNode>(vm, self); }
XmlDocument* adoptXmlDocument(Vm& vm, Object* self) { return adopt<XmlDocument>(vm, self); }

// The text becomes the name of an element and the value of every other type. Both are cleared
// first, so a node set up again keeps nothing of its old type; children and attributes are not
// touched.
void initXmlNode(XmlNode* node, int type, std::string text) {
  node->valid = true;
  node->type = type;
  node->name.reset();
  node->value.reset();
  (type == kXmlElement ? node->name : node->value) = std::move(text);
}

Object* xmlNodePrototype(Vm& vm) { return asObject(vm.get(asObject(vm.get(vm.global, "XMLNode")), "prototype")); }

XmlNode* newXmlNode(Vm& vm, Object* proto, int type, std::string text) {
  XmlNode* node = vm.make<XmlNode>(proto);
  initXmlNode(node, type, std::move(text));
  return node;
}

Object* xmlAttributes(Vm& vm, XmlNode* node) {
  // Made without a prototype, so only the attributes themselves are found or enumerated on it.
  if (!node->attributes) node->attributes = vm.make(nullptr);
  return node->attributes;
}

// The quick way to append: `child` must be new and without a parent, as nothing is detached or
// checked for loops. It does not refresh `childNodes` either, which is left to the caller.
void xmlAppendParsed(XmlNode* parent, XmlNode* child) {
  child->parent = parent;
  child->position = parent->children.size();
  parent->children.push_back(child);
}

// The children lose their parent but keep what is below them, so a script holding one still has a
// whole subtree.
void xmlRemoveChildren(XmlNode* node) {
  for (XmlNode* child : node->children) {
    child->parent = nullptr;
    child->position = 0;
  }
  node->children.clear();
  xmlRefreshChildNodes(node);
}

void xmlRefreshChildNodes(XmlNode* node) {
  // Until a script has read `childNodes` there is nothing to keep up to date.
  if (!node->child_array) return;
  // Refilled in place, so an array that a script took earlier shows the new children.
  node->child_array->elements.clear();
  for (XmlNode* child : node->children) node->child_array->elements.emplace_back(child->script());
}

std::string xmlToString(Vm& vm, XmlNode* node) {
  std::string out;
  if (auto* doc = dynamic_cast<XmlDocument*>(node)) {
    out += doc->xml_decl.value_or("");
    out += doc->doctype_decl.value_or("");
  }
  // Depth first without recursion; indexes stay valid if an attribute's
  // toString changes the tree meanwhile.
  struct Open {
    XmlNode* node;
    std::size_t next;
  };
  std::vector<Open> stack;
  openTag(vm, node, out);
  // Only elements with children need a second visit for their closing tag; openTag has already
  // finished the others.
  if (node->type == kXmlElement && !node->children.empty()) stack.push_back({node, 0});
  // The length is tested between tags, so one long tag can go past the limit and is cut off after
  // the loop. Elements still open at that point get no closing tag.
  while (!stack.empty() && out.size() < kMaxMarkup) {
    Open& top = stack.back();
    if (top.next < top.node->children.size()) {
      // The index moves on before the push, because push_back may move the stack and leave `top`
      // dangling.
      XmlNode* child = top.node->children[top.next++];
      openTag(vm, child, out);
      if (child->type == kXmlElement && !child->children.empty()) stack.push_back({child, 0});
      continue;
    }
    if (top.node->name && top.node->type == kXmlElement) out += "</" + *top.node->name + ">";
    stack.pop_back();
  }
  if (out.size() > kMaxMarkup) out.resize(kMaxMarkup);
  return out;
}

void installXmlNode(Vm& vm) {
  Object* proto = vm.newObject();
  FunctionObject* ctor = vm.nativeClass(
      "XMLNode",
      [](Vm& machine, Object* self, const Args& args) -> Value {
        // Fewer than two arguments make a plain object, not a node.
        if (args.size() < 2 || isUndefined(args[0]) || isUndefined(args[1])) return Undefined{};
        XmlNode* node = adoptXmlNode(machine, self);
        if (!node) return Undefined{};
        // Only the low eight bits of the type count, so 257 is taken as 1.
        const int type = static_cast<int>(toUint32(machine.toNumber(args[0])) & 0xFF);
        initXmlNode(node, type, machine.toString(args[1]));
        return self;
      },
      proto);
  ctor->allocate = [](Vm& machine, Object* p) -> Object* { return machine.make<XmlNode>(p); };

  vm.method(proto, "cloneNode", [](Vm& machine, Object* self, const Args& args) -> Value {
    XmlNode* node = xmlNodeOf(self);
    if (!node) return Undefined{};
    Object* node_proto = xmlNodePrototype(machine);
    // Copies one node without its parent and children. The result is a plain node even for a
    // document, whose declarations are not carried over.
    const auto copy = [&machine, node_proto](XmlNode* from) {
      XmlNode* to = newXmlNode(machine, node_proto, from->type, "");
      to->name = from->name;
      to->value = from->value;
      if (from->attributes) {
        Object* attributes = xmlAttributes(machine, to);
        for (const std::string& key : from->attributes->ownNames()) {
          attributes->put(key, machine.get(from->attributes, key));
        }
      }
      return to;
    };
    XmlNode* root = copy(node);
    if (machine.toBoolean(args[0])) {
      // An explicit stack instead of recursion, so the depth of the tree does not matter. Nodes
      // are visited last to first, but the children of each are appended together and keep their
      // order.
      std::vector<std::pair<XmlNode*, XmlNode*>> pending{{node, root}};
      while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        for (XmlNode* child : from->children) {
          XmlNode* twin = copy(child);
          xmlAppendParsed(to, twin);
          pending.emplace_back(child, twin);
        }
      }
    }
    return root->script();
  }, 0);
  vm.method(proto, "removeNode", [](Vm&, Object* self, const Args&) -> Value {
    // Takes the whole subtree out; a node without a parent is left as it is.
    if (XmlNode* node = xmlNodeOf(self)) detach(node);
    return Undefined{};
  }, 0);
  vm.method(proto, "insertBefore", [](Vm&, Object* self, const Args& args) -> Value {
    XmlNode* node = xmlNodeOf(self);
    XmlNode* child = xmlNodeOf(asObject(args[0]));
    XmlNode* before = xmlNodeOf(asObject(args[1]));
    // A node already under this parent is not moved, and `before` must be one of this parent's
    // children, or its position would refer to another list.
    if (!node || !child || !before || child->parent == node || before->parent != node) return Undefined{};
    insertAt(node, child, before->position);
    return Undefined{};
  }, 0);
  vm.method(proto, "appendChild", [](Vm&, Object* self, const Args& args) -> Value {
    XmlNode* node = xmlNodeOf(self);
    XmlNode* child = xmlNodeOf(asObject(args[0]));
    // Appending a node to the parent it already has does nothing: it does not move to the end.
    if (node && child && child->parent != node) insertAt(node, child, node->children.size());
    return Undefined{};
  }, 0);
  vm.method(proto, "hasChildNodes", [](Vm&, Object* self, const Args&) -> Value {
    XmlNode* node = xmlNodeOf(self);
    return node ? Value(!node->children.empty()) : Value(Undefined{});
  }, 0);
  vm.method(proto, "toString", [](Vm& machine, Object* self, const Args&) -> Value {
    XmlNode* node = xmlNodeOf(self);
    return node ? Value(xmlToString(machine, node)) : Value(Undefined{});
  }, 0);
  vm.method(proto, "getNamespaceForPrefix", [](Vm& machine, Object* self, const Args& args) -> Value {
    XmlNode* node = xmlNodeOf(self);
    if (!node) return Undefined{};
    return args.size() ? namespaceFor(machine, node, machine.toString(args[0])) : Value(Null{});
  }, 0);
  vm.method(proto, "getPrefixForNamespace", [](Vm& machine, Object* self, const Args& args) -> Value {
    XmlNode* node = xmlNodeOf(self);
    if (!node) return Undefined{};
    return args.size() ? prefixFor(machine, node, machine.toString(args[0])) : Value(Null{});
  }, 0);

  xmlAccessor(vm, proto, "attributes", readNode<attributesOf>);
  xmlAccessor(vm, proto, "childNodes", readNode<childNodesOf>);
  xmlAccessor(vm, proto, "firstChild", readNode<firstChildOf>);
  xmlAccessor(vm, proto, "lastChild", readNode<lastChildOf>);
  xmlAccessor(vm, proto, "nextSibling", readNode<nextSiblingOf>);
  xmlAccessor(vm, proto, "nodeName", readNode<nameOf>, [](Vm& machine, Object* self, const Args& args) -> Value {
    XmlNode* node = xmlNodeOf(self);
    // Undefined leaves the name alone; anything else is stored as text, whatever the type of the
    // node.
    if (node && !isUndefined(args[0])) node->name = machine.toString(args[0]);
    return Undefined{};
  });
  xmlAccessor(vm, proto, "nodeType", readNode<typeOf>);
  xmlAccessor(vm, proto, "nodeValue", readNode<valueOf>, [](Vm& machine, Object* self, const Args& args) -> Value {
    XmlNode* node = xmlNodeOf(self);
    if (node && !isUndefined(args[0])) node->value = machine.toString(args[0]);
    return Undefined{};
  });
  xmlAccessor(vm, proto, "parentNode", readNode<parentOf>);
  xmlAccessor(vm, proto, "previousSibling", readNode<previousSiblingOf>);
  xmlAccessor(vm, proto, "prefix", readNode<prefixOf>);
  xmlAccessor(vm, proto, "localName", readNode<localNameOf>);
  xmlAccessor(vm, proto, "namespaceURI", readNode<namespaceUriOf>);
}

}  // namespace tarnwick::swf::avm1
