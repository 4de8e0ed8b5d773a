// The tree behind XMLNode and XML: nodes, their links, and the operations
// both classes share (xml_node.cpp). A node the player makes is its own
// script object; an object made by a script subclass's constructor carries
// its node in `internal` and the node points back at it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "swf/avm1/function.h"

namespace tarnwick::swf::avm1 {

class ArrayObject;

constexpr int kXmlElement = 1;
constexpr int kXmlText = 3;

class XmlNode : public Object {
 public:
  using Object::Object;

  // False for `new XMLNode()` with too few arguments: not a node at all.
  bool valid = false;
  int type = kXmlElement;
  std::optional<std::string> name;   // null for a document and for text
  std::optional<std::string> value;  // null for elements
  XmlNode* parent = nullptr;
  std::size_t position = 0;  // index in parent->children
  std::vector<XmlNode*> children;
  Object* attributes = nullptr;        // made when first needed
  ArrayObject* child_array = nullptr;  // `childNodes`, made when first read
  Object* carrier = nullptr;           // the script object, when not this

  Object* script() { return carrier ? carrier : this; }
};

// An XML document: the root node and what parsing reports.
class XmlDocument : public XmlNode {
 public:
  using XmlNode::XmlNode;
  std::optional<std::string> xml_decl;
  std::optional<std::string> doctype_decl;
  int status = 0;
  Value content_type;
  Value loaded;
};

// The node an object stands for, or null.
XmlNode* xmlNodeOf(Object* object);
XmlDocument* xmlDocumentOf(Object* object);
// The node a constructor makes of `self`: `self` itself when the player
// allocated it, else a node `self` carries from now on. Null when `self`
// cannot carry one (no object, a clip).
XmlNode* adoptXmlNode(Vm& vm, Object* self);
XmlDocument* adoptXmlDocument(Vm& vm, Object* self);
// Gives a valid node its type and its name (elements) or value (others).
void initXmlNode(XmlNode* node, int type, std::string text);
// What nodes the player makes inherit from: the current XMLNode.prototype.
Object* xmlNodePrototype(Vm& vm);
XmlNode* newXmlNode(Vm& vm, Object* proto, int type, std::string text);
Object* xmlAttributes(Vm& vm, XmlNode* node);
// Appends without the checks and bookkeeping of scripts' appendChild (parsing).
void xmlAppendParsed(XmlNode* parent, XmlNode* child);
// Detaches every child (parseXML starts afresh).
void xmlRemoveChildren(XmlNode* node);
void xmlRefreshChildNodes(XmlNode* node);
// A computed property of a prototype; without a setter, writes are ignored.
void xmlAccessor(Vm& vm, Object* proto, const char* name, NativeFn get, NativeFn set = nullptr);
// The markup of a node and everything below it; a document adds its
// declarations first.
std::string xmlToString(Vm& vm, XmlNode* node);

}  // namespace tarnwick::swf::avm1
