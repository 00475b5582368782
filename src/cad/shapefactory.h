// The shape factory: creates a shape from its class-name text. Shape classes
// register a creator under their name; the factory matches names without
// regard to case. Plan shapes (the first group) are registered with the canvas
// at once; generic shapes (the second group) are only created and returned.
//
// Registration is explicit or static. A static library whose classes register
// themselves through VARUNO_REGISTER_SHAPE is only linked in when something
// references it, so each library also offers one function that registers all
// its classes (for example RegisterChartShapes()); the program calls it once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varuno {

class TMyCAD;
class TMyShape;

enum class TShapeGroup { Plan, Generic, ToolOnly };

using TShapeCreator = std::function<TMyShape*(TMyCAD* owner)>;

// The class names the factory knows, in matching order, with their group.
struct TFactoryName {
  const char* Name;
  TShapeGroup Group;
};
const std::vector<TFactoryName>& FactoryNames();

// Registers (or replaces) the creator of a class. A name of the factory's
// table becomes creatable by CreateShapeByName in its group; any other name
// (e.g. "TMyWaveLine", "TMyLinkLineShape", which only the canvas's tools make)
// is kept for the tools and CreateShapeClass, but the factory does not answer
// it. Names are compared without regard to case.
void RegisterShapeClass(std::string_view className, TShapeCreator creator);
void UnregisterShapeClass(std::string_view className);
bool IsShapeClassRegistered(std::string_view className);

// Creates a shape of a registered class with the canvas as owner, without
// registering it with the canvas; none for an unknown or unbuilt class.
TMyShape* CreateShapeClass(TMyCAD* canvas, std::string_view className);

// The factory: none for an unknown name or a class not built into the
// program. Plan shapes get the next shape id, the current layer, their info
// text and the name "Shape" + id, are unlocked, added to the canvas and
// selected; OnShapeAdded is raised and the canvas repaints.
TMyShape* CreateShapeByName(TMyCAD* canvas, std::string_view className);

namespace detail {
struct ShapeRegistrar {
  ShapeRegistrar(std::string_view name, TShapeCreator creator) {
    RegisterShapeClass(name, std::move(creator));
  }
};
}  // namespace detail

}  // namespace varuno

// Registers Class under Name when the translation unit is linked in.
#define VARUNO_REGISTER_SHAPE(Class, Name)                                \
  static ::varuno::detail::ShapeRegistrar varuno_shape_registrar_##Class( \
      Name, [](::varuno::TMyCAD* owner) -> ::varuno::TMyShape* { return new Class(owner); })
