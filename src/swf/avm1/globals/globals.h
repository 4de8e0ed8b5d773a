// The built-in classes and global functions, one file per class.
#pragma once

#include <string>

#include "swf/avm1/function.h"

namespace tarnwick::swf {
struct Rect;
}

namespace tarnwick::swf::avm1 {

class Vm;

// Makes the globals and every native class of a fresh interpreter.
void installGlobals(Vm& vm);

void installObject(Vm& vm);
void installFunction(Vm& vm);
void installArray(Vm& vm);
void installString(Vm& vm);
void installNumber(Vm& vm);
void installBoolean(Vm& vm);
void installMath(Vm& vm);
void installDate(Vm& vm);
void installMovieClip(Vm& vm);
void installDrawing(Vm& vm);
void installGlobalFunctions(Vm& vm);
void installStage(Vm& vm);
// Stage.width and Stage.height: the frame size (twips) of the movie in level 0.
void setStageSize(Vm& vm, const Rect& size);
void installBroadcaster(Vm& vm);
void installError(Vm& vm);
void installColor(Vm& vm);
void installGeom(Vm& vm);
// flash.geom.Rectangle, once (rectangle.cpp); BitmapData needs it too.
void installRectangle(Vm& vm);
// flash.NAME, made on first use (globals.cpp).
Object* flashPackage(Vm& vm, const char* name);
Object* geomPackage(Vm& vm);
// A native class that lives in a package rather than on the globals.
FunctionObject* packageClass(Vm& vm, Object* package, const std::string& name, NativeFn ctor, Object* proto);
void installExternalInterface(Vm& vm);
void installXmlNode(Vm& vm);
void installXml(Vm& vm);
void installXmlSocket(Vm& vm);
void installSystem(Vm& vm);
void installSound(Vm& vm);
void installPrintJob(Vm& vm);
void installNet(Vm& vm);
void installNetStream(Vm& vm);
void installContextMenu(Vm& vm);
// Last: numbers the built-in functions installed before it.
void installASnative(Vm& vm);
void installBitmapData(Vm& vm);
void installFilters(Vm& vm);
void installLoadVars(Vm& vm);
void installMovieClipLoader(Vm& vm);
// After the classes whose prototypes it adds to.
void installLoading(Vm& vm);
void installTextField(Vm& vm);
void installTextFormat(Vm& vm);
void installSelection(Vm& vm);
void installStyleSheet(Vm& vm);
void installTextRenderer(Vm& vm);
void installButton(Vm& vm);
// Camera, Microphone and Video: a player with no devices.
void installMedia(Vm& vm);
void installTextSnapshot(Vm& vm);

}  // namespace tarnwick::swf::avm1
