/*
 * Keeps a case-insensitive registry from class name to creator and group, and builds shapes from
 * it. RegisterShapeClass takes the group from the FactoryNames table, so a name absent from the
 * table is stored as ToolOnly. CreateShapeClass only calls the creator. CreateShapeByName refuses
 * ToolOnly names and, for Plan shapes with a canvas, also numbers, names, adds and selects the new
 * shape.
 */
#include "cad/shapefactory.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "cad/mycad.h"
#include "cad/myshape.h"

namespace varuno {

namespace {

// The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative values;
// only single bytes are folded, so multi-byte text is compared byte for byte.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct Entry {
  TShapeGroup group;
  TShapeCreator creator;
};

// Lower-case name -> creator. Function-local so that static registrars of
// other translation units may run before anything here is initialised.
std::map<std::string, Entry>& Registry() {
  static std::map<std::string, Entry> registry;
  return registry;
}

// Linear, case-insensitive scan of FactoryNames where the first match wins and any name not in the
// table counts as ToolOnly; for example "TMYLINE" matches "tmyline" and gives Generic.
TShapeGroup GroupOf(std::string_view name) {
  const std::string key = Lower(name);
  for (const TFactoryName& n : FactoryNames())
    if (Lower(n.Name) == key) return n.Group;
  return TShapeGroup::ToolOnly;
}

}  // namespace

const std::vector<TFactoryName>& FactoryNames() {
  static const std::vector<TFactoryName> names = {
      {"TImgCellEntry", TShapeGroup::Plan},
      {"TKyChartDesc", TShapeGroup::Plan},
      {"TCellEntry", TShapeGroup::Plan},
      {"TkyTrackline", TShapeGroup::Plan},
      {"TKyFloorGrid", TShapeGroup::Plan},
      {"TKyTraverseLinkLine", TShapeGroup::Plan},
      {"TKyTraverseLine", TShapeGroup::Plan},
      {"TKyCalenderLine", TShapeGroup::Plan},
      {"TKyYearRuler", TShapeGroup::Plan},
      {"TKyprojectMonthRuler", TShapeGroup::Plan},
      {"TKycurve", TShapeGroup::Plan},
      {"TKyhintchart", TShapeGroup::Plan},
      {"TKyprojectweekRuler", TShapeGroup::Plan},
      {"TKyweekRuler", TShapeGroup::Plan},
      {"TKyDayRuler", TShapeGroup::Plan},
      {"TKyMonthRuler", TShapeGroup::Plan},
      {"tkyprojectruler", TShapeGroup::Plan},
      {"tkytext", TShapeGroup::Plan},
      {"tkyfreezeline", TShapeGroup::Plan},
      {"tnodearc", TShapeGroup::Plan},
      {"tkyworkline", TShapeGroup::Plan},
      {"tkychartnotebox", TShapeGroup::Plan},
      {"tkyvanline", TShapeGroup::Plan},
      {"tkyendflag", TShapeGroup::Plan},
      {"TMyRectangle", TShapeGroup::Generic},
      {"tmyellipse", TShapeGroup::Generic},
      {"tmyline", TShapeGroup::Generic},
      {"tmyruleline", TShapeGroup::Generic},
      {"TMyPolyLine", TShapeGroup::Generic},
      {"TMyPolygon", TShapeGroup::Generic},
      {"TMyPolyBezier", TShapeGroup::Generic},
      {"TMyFreeDraw", TShapeGroup::Generic},
      {"TMySector", TShapeGroup::Generic},
      {"TMyWallLine", TShapeGroup::Generic},
      {"TMyText", TShapeGroup::Generic},
      {"TMyImage", TShapeGroup::Generic},
      {"TMyArc", TShapeGroup::Generic},
      {"TMyCombineShape", TShapeGroup::Generic},
      {"TMyGroupShape", TShapeGroup::Generic},
  };
  return names;
}

void RegisterShapeClass(std::string_view className, TShapeCreator creator) {
  // The group is recomputed on every call, and operator[] replaces an entry with the same
  // lower-cased key, so registering "TMyText" and then "tmytext" leaves one entry holding the
  // later creator.
  Registry()[Lower(className)] = Entry{GroupOf(className), std::move(creator)};
}

void UnregisterShapeClass(std::string_view className) { Registry().erase(Lower(className)); }

bool IsShapeClassRegistered(std::string_view className) { return Registry().count(Lower(className)) != 0; }

TMyShape* CreateShapeClass(TMyCAD* canvas, std::string_view className) {
  const auto it = Registry().find(Lower(className));
  // An entry whose creator is empty is treated the same as an unknown name.
  if (it == Registry().end() || !it->second.creator) return nullptr;
  return it->second.creator(canvas);
}

TMyShape* CreateShapeByName(TMyCAD* canvas, std::string_view className) {
  const auto it = Registry().find(Lower(className));
  if (it == Registry().end() || it->second.group == TShapeGroup::ToolOnly || !it->second.creator)
    return nullptr;
  TMyShape* shape = it->second.creator(canvas);
  // A null result, a Generic shape or a null canvas returns here with the canvas untouched; only
  // Plan shapes go on.
  if (!shape || it->second.group == TShapeGroup::Generic || !canvas) return shape;

  // The id is drawn before the name is built, so the name repeats it: id 17 gives "Shape17".
  shape->ShapeId = canvas->NextShapeId();
  shape->IsGroupMember = false;
  shape->LayerId = canvas->CurrentLayerId();
  shape->Info = shape->Getinfo();
  // The selection is emptied before AddShape and SelectQuietly so the new shape ends up as the
  // only selected one; the added event and the repaint come last, once the shape is on the canvas.
  canvas->selectedList_.clear();
  shape->SetName("Shape" + std::to_string(shape->ShapeId));
  shape->Locked = false;
  canvas->AddShape(shape);
  canvas->SelectQuietly(shape);
  canvas->RaiseShapeAdded(shape);
  canvas->Invalidate();
  return shape;
}

}  // namespace varuno
