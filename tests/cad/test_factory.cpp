/*
 * Tests creating shapes by class name. Fake shapes are registered under a plan-shape name and a
 * generic name. CreateShapeByName matches these names in any case. It adds plan shapes to the
 * canvas with the next id, the current layer, a default name and the selection, while generic
 * shapes come back unadded. Unknown names, and names only the tools build, give null. SetUp
 * registers both fakes and TearDown unregisters them in lower case, so unregistering also ignores
 * case and each test starts from the same registry.
 */
#include <gtest/gtest.h>

#include "cad/mycad.h"
#include "cad/shapefactory.h"
#include "testshapes.h"

namespace varuno {
namespace {

// A stand-in for a plan shape and a generic shape, registered under names of
// the factory's table.
class FakeWorkLine : public test::TestBox {
 public:
  using TestBox::TestBox;
  // The class name must be one in the factory's table for the factory to treat this shape as a
  // plan shape.
  std::string ClassName() const override { return "TKyWorkLine"; }
  std::string Getinfo() override { return "work line info"; }
};
class FakeLine : public test::TestLine {
 public:
  using TestLine::TestLine;
  std::string ClassName() const override { return "TMyLine"; }
};

class Factory : public testing::Test {
 protected:
  void SetUp() override {
    RegisterShapeClass("TKyWorkLine", [](TMyCAD* o) { return new FakeWorkLine(o); });
    RegisterShapeClass("TMyLine", [](TMyCAD* o) { return new FakeLine(o); });
  }
  // Registration is global, so it is undone here to keep other tests from seeing the fakes.
  void TearDown() override {
    UnregisterShapeClass("tkyworkline");
    UnregisterShapeClass("tmyline");
  }
  TMyCAD cad;
};

TEST_F(Factory, PlanShapesInAnyCaseAreRegisteredWithTheNextId) {
  std::vector<std::string> added;
  // The callback runs after insertion: it sees the current layer, the shape's own id and a count
  // that already includes it.
  cad.OnShapeAdded = [&](int layer, int id, const std::string& name, TMyShape* s, int count) {
    added.push_back(name);
    EXPECT_EQ(layer, cad.CurrentLayerId());
    EXPECT_EQ(s->ShapeId, id);
    EXPECT_EQ(count, cad.ShapeCount());
  };
  const int layer = cad.AddLayer("plan", true);
  // On a fresh canvas this is 0, which is why the names expected at the end run from Shape0 to
  // Shape3.
  int expectedId = cad.NextShapeId();
  for (const char* name : {"tkyworkline", "TKYWORKLINE", "TkyWorkline", "TKyWorkLine"}) {
    SCOPED_TRACE(name);
    TMyShape* s = CreateShapeByName(&cad, name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ClassName(), "TKyWorkLine");
    EXPECT_EQ(s->ShapeId, expectedId);
    EXPECT_EQ(s->LayerId, layer);
    // The default name is "Shape" followed by the id.
    EXPECT_EQ(s->Name(), "Shape" + std::to_string(expectedId));
    EXPECT_EQ(s->Info, "work line info");
    EXPECT_FALSE(s->Locked);
    EXPECT_FALSE(s->IsGroupMember);
    EXPECT_EQ(cad.SelectedShape(), s);
    EXPECT_EQ(cad.FindShapeById(expectedId), s);
    ++expectedId;
  }
  EXPECT_EQ(cad.ShapeCount(), 4);
  EXPECT_EQ(added, (std::vector<std::string>{"Shape0", "Shape1", "Shape2", "Shape3"}));
}

TEST_F(Factory, GenericShapesAreCreatedButNotAdded) {
  TMyShape* s = CreateShapeByName(&cad, "tmyLINE");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ClassName(), "TMyLine");
  EXPECT_EQ(s->Owner(), &cad);
  EXPECT_EQ(cad.ShapeCount(), 0);
  // A shape that has not been added keeps ShapeId -1.
  EXPECT_EQ(s->ShapeId, -1);
  EXPECT_TRUE(cad.AddShape(s));
  EXPECT_EQ(cad.ShapeCount(), 1);
  // Adding the same pointer a second time is refused and leaves the count at 1.
  EXPECT_FALSE(cad.AddShape(s));  // once only
}

TEST_F(Factory, UnknownAndUnbuiltNamesGiveNone) {
  // None of these names is registered in this test, so each gives null and nothing is added.
  for (const char* name : {"", "TNodeArc", "TMyRectangle", "TKyWorkLineX", "TMyWaveLine", "TMyLinkLineShape"})
    EXPECT_EQ(CreateShapeByName(&cad, name), nullptr) << name;
  EXPECT_EQ(cad.ShapeCount(), 0);

  // A class only the tools make is not reachable by the factory.
  RegisterShapeClass("TMyWaveLine", [](TMyCAD* o) { return new FakeLine(o); });
  // Although TMyWaveLine is registered, CreateShapeByName refuses it, while CreateShapeClass
  // builds it unadded, so the test must delete it.
  EXPECT_EQ(CreateShapeByName(&cad, "TMyWaveLine"), nullptr);
  TMyShape* wave = CreateShapeClass(&cad, "tmywaveline");
  EXPECT_NE(wave, nullptr);
  delete wave;
  UnregisterShapeClass("TMyWaveLine");
}

}  // namespace
}  // namespace varuno
