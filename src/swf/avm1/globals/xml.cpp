// XML: documents parsed from text, their declarations and status, and what
// a loader calls when the text arrives (`onData`). Fetching lives with the
// loaders, which add `load` and `sendAndLoad` to the prototype.
#include <cmath>

#include "swf/avm1/globals/globals.h"
#include "swf/avm1/globals/xml_node.h"
#include "swf/avm1/vm.h"
#include "swf/avm1/xml_parser.h"

namespace tarnwick::swf::avm1 {
namespace {

// One parse makes at most this many nodes; past it the document stops
// there with the out-of-memory status.
constexpr std::size_t kMaxParsedNodes = 500'000;

Object* xmlPrototype(Vm& vm) { return asObject(vm.get(asObject(vm.get(vm.global, "XML")), "prototype")); }

// Nodes with an `id` attribute are listed by id: in the document's `idMap`
// from SWF 8 on, on the document itself before.
void listId(Vm& vm, XmlDocument* doc, const std::string& id, XmlNode* node) {
  // An empty id is not listed. The list is not emptied between parses, so ids from an earlier text
  // stay until a node with the same id replaces them.
  if (id.empty()) return;
  Object* list = doc->script();
  if (vm.version() >= 8) {
    // Made with the first id found; a map that is already there is added to.
    if (!vm.has(list, "idMap")) vm.set(list, "idMap", vm.newObject());
    list = asObject(vm.get(list, "idMap"));
    // A script may have set `idMap` to something that is not an object; the id is then left out.
    if (!list) return;
  }
  vm.set(list, id, node->script());
}

// Moves the name out of the token, so the caller must not use `token.text` afterwards.
XmlNode* elementOf(Vm& vm, Object* node_proto, XmlDocument* doc, XmlToken& token) {
  XmlNode* node = newXmlNode(vm, node_proto, kXmlElement, std::move(token.text));
  // No attribute object is made for an element without attributes; xmlAttributes makes it when it
  // is first wanted.
  if (token.attributes.empty()) return node;
  // Stored last to first: enumeration (newest first) gives document order.
  Object* attributes = xmlAttributes(vm, node);
  for (auto a = token.attributes.rbegin(); a != token.attributes.rend(); ++a) attributes->put(a->name, a->value);
  if (const Property* id = attributes->findOwn("id")) listId(vm, doc, vm.toString(id->value), node);
  return node;
}

// Replaces the document's content with the tree read from `text`. Old children are detached first,
// and whatever was built before an error stays, with `status` telling how the parse ended.
void parse(Vm& vm, XmlDocument* doc, const std::string& text) {
  xmlRemoveChildren(doc);
  doc->xml_decl.reset();
  doc->doctype_decl.reset();
  // Read once before the first token, so changing `ignoreWhite` affects only later parses.
  XmlReader reader(text, vm.toBoolean(vm.get(doc->script(), "ignoreWhite")));
  XmlToken token;
  // The innermost open element, which takes the nodes that come next; the document itself at the
  // start.
  XmlNode* current = doc;
  Object* node_proto = xmlNodePrototype(vm);
  std::size_t made = 0;
  bool out_of_memory = false;
  while (!out_of_memory && reader.next(token)) {
    switch (token.kind) {
      case XmlToken::Kind::kStart:
      case XmlToken::Kind::kText: {
        // Elements and text count, while end tags and declarations do not. `break` leaves only the
        // switch, so the flag is what ends the loop.
        if (++made > kMaxParsedNodes) {
          out_of_memory = true;
          break;
        }
        const bool element = token.kind == XmlToken::Kind::kStart;
        XmlNode* node = element ? elementOf(vm, node_proto, doc, token)
                                : newXmlNode(vm, node_proto, kXmlText, std::move(token.text));
        xmlAppendParsed(current, node);
        // Only an element with content becomes the new parent. A self-closing one or a text stays
        // a leaf, and what follows becomes its sibling.
        if (element && !token.self_closing) current = node;
        break;
      }
      case XmlToken::Kind::kEnd:
        // Goes up one level without comparing names; a node with no parent stays current, so a
        // surplus end tag changes nothing.
        if (current->parent) current = current->parent;
        break;
      // Several declarations are joined in order, while of several doctypes the last one stays.
      case XmlToken::Kind::kDeclaration: doc->xml_decl = doc->xml_decl.value_or("") + token.text; break;
      case XmlToken::Kind::kDoctype: doc->doctype_decl = token.text; break;
    }
  }
  doc->status = static_cast<int>(out_of_memory ? XmlStatus::kOutOfMemory : reader.status());
  // Appending parsed nodes does not update `childNodes`, so an array the script already holds for
  // the document is refilled once at the end.
  xmlRefreshChildNodes(doc);
}

// One native function for each property, picked by the template argument. Plain nodes, the
// prototype among them, are not documents and read as undefined.
template <Value (*get)(XmlDocument*)>
Value readDocument(Vm&, Object* self, const Args&) {
  XmlDocument* doc = xmlDocumentOf(self);
  return doc ? get(doc) : Value(Undefined{});
}

// Writes that give undefined change nothing.
template <void (*put)(Vm&, XmlDocument*, const Value&)>
Value writeDocument(Vm& vm, Object* self, const Args& args) {
  XmlDocument* doc = xmlDocumentOf(self);
  if (doc && !isUndefined(args[0])) put(vm, doc, args[0]);
  return Undefined{};
}

// A missing declaration reads as undefined, unlike a missing node name, which reads as null.
Value optionalText(const std::optional<std::string>& text) { return text ? Value(*text) : Value(Undefined{}); }

Value statusOf(XmlDocument* d) { return static_cast<double>(d->status); }
Value xmlDeclOf(XmlDocument* d) { return optionalText(d->xml_decl); }
Value docTypeDeclOf(XmlDocument* d) { return optionalText(d->doctype_decl); }
Value contentTypeOf(XmlDocument* d) { return d->content_type; }
Value loadedOf(XmlDocument* d) { return d->loaded; }
void setStatus(Vm& vm, XmlDocument* d, const Value& v) {
  const double n = vm.toNumber(v);
  // NaN and infinity are stored as 0.
  d->status = std::isfinite(n) ? toInt32(n) : 0;
}
void setXmlDecl(Vm& vm, XmlDocument* d, const Value& v) { d->xml_decl = vm.toString(v); }
void setDocTypeDecl(Vm& vm, XmlDocument* d, const Value& v) { d->doctype_decl = vm.toString(v); }
// Stored without conversion, so it reads back as the value that was set.
void setContentType(Vm&, XmlDocument* d, const Value& v) { d->content_type = v; }
void setLoaded(Vm& vm, XmlDocument* d, const Value& v) { d->loaded = vm.toBoolean(v); }

// The document properties appear on the prototype with the first document.
void addDocumentProperties(Vm& vm) {
  Object* proto = xmlPrototype(vm);
  // `status` on the prototype shows that the properties are already there, so later documents
  // change nothing.
  if (!proto || proto->findOwn("status")) return;
  // An `ignoreWhite` a script has already put on the prototype is kept.
  if (!proto->findOwn("ignoreWhite")) proto->put("ignoreWhite", false, 0);
  xmlAccessor(vm, proto, "status", readDocument<statusOf>, writeDocument<setStatus>);
  xmlAccessor(vm, proto, "xmlDecl", readDocument<xmlDeclOf>, writeDocument<setXmlDecl>);
  xmlAccessor(vm, proto, "docTypeDecl", readDocument<docTypeDeclOf>, writeDocument<setDocTypeDecl>);
  xmlAccessor(vm, proto, "contentType", readDocument<contentTypeOf>, writeDocument<setContentType>);
  xmlAccessor(vm, proto, "loaded", readDocument<loadedOf>, writeDocument<setLoaded>);
}

}  // namespace

void installXml(Vm& vm) {
  // The prototype is itself an empty document node.
  XmlNode* proto = vm.make<XmlNode>(xmlNodePrototype(vm));
  initXmlNode(proto, kXmlElement, "");
  // initXmlNode gave it an empty name. With no name at all, the node writes no tag of its own when
  // turned into text.
  proto->name.reset();
  FunctionObject* ctor = vm.nativeClass(
      "XML",
      [](Vm& machine, Object* self, const Args& args) -> Value {
        // Null for a movie clip and for an XMLNode that is not a document; the constructor then
        // gives undefined.
        XmlDocument* doc = adoptXmlDocument(machine, self);
        if (!doc) return Undefined{};
        initXmlNode(doc, kXmlElement, "");
        // As for the prototype, a document has no name, so only its declarations and children
        // appear in its text.
        doc->name.reset();
        doc->content_type = std::string("application/x-www-form-urlencoded");
        addDocumentProperties(machine);
        if (args.size() && !isUndefined(args[0])) parse(machine, doc, machine.toString(args[0]));
        return self;
      },
      proto);
  // Objects made by `new XML` are documents themselves; adoptXmlDocument attaches one to objects
  // that came about in another way.
  ctor->allocate = [](Vm& machine, Object* p) -> Object* { return machine.make<XmlDocument>(p); };

  vm.method(proto, "createElement", [](Vm& machine, Object* self, const Args& args) -> Value {
    // The new node has no parent and is not part of this document until a script inserts it.
    if (!xmlDocumentOf(self) || isUndefined(args[0])) return Undefined{};
    return newXmlNode(machine, xmlNodePrototype(machine), kXmlElement, machine.toString(args[0]))->script();
  }, 0);
  vm.method(proto, "createTextNode", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!xmlDocumentOf(self) || isUndefined(args[0])) return Undefined{};
    return newXmlNode(machine, xmlNodePrototype(machine), kXmlText, machine.toString(args[0]))->script();
  }, 0);
  vm.method(proto, "parseXML", [](Vm& machine, Object* self, const Args& args) -> Value {
    XmlDocument* doc = xmlDocumentOf(self);
    // Undefined leaves the present tree alone, while null is converted to text and parsed.
    if (doc && !isUndefined(args[0])) parse(machine, doc, machine.toString(args[0]));
    return Undefined{};
  }, 0);
  vm.method(proto, "onLoad", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; }, 0);
  // What a loader calls with the text it fetched, or undefined on failure.
  vm.method(proto, "onData", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!self) return Undefined{};
    if (isUndefined(args[0])) {
      // On failure the tree and `loaded` stay as they are.
      machine.callMethod(self, "onLoad", {false});
      return Undefined{};
    }
    // Goes through the script object by name, so a parseXML or onLoad that a script has put there
    // is the one called.
    machine.callMethod(self, "parseXML", {machine.toString(args[0])});
    // Set after parsing and before onLoad, so a handler already sees it. onLoad gets true even if
    // the text was malformed; only `status` tells.
    machine.set(self, "loaded", true);
    machine.callMethod(self, "onLoad", {true});
    return Undefined{};
  }, 0);
  vm.method(proto, "getBytesLoaded", [](Vm& machine, Object* self, const Args&) -> Value {
    return machine.get(self, "_bytesLoaded");
  }, 0);
  vm.method(proto, "getBytesTotal", [](Vm& machine, Object* self, const Args&) -> Value {
    return machine.get(self, "_bytesTotal");
  }, 0);
}

}  // namespace tarnwick::swf::avm1
