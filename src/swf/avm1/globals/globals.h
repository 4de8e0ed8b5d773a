// The built-in classes and global functions, one file per class.
#pragma once

namespace tarnwick::swf {
struct Rect;
}

namespace tarnwick::swf::avm1 {

class Object;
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
// The flash.geom package, made on first use (geom.cpp).
Object* geomPackage(Vm& vm);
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
void installTextSnapshot(Vm& vm);

}  // namespace tarnwick::swf::avm1
