// What a loading box needs from its layout: a box floating over a grid drawn above it
// (overlay), and a window whose background is see-through (transparent).
#include "ui_fixture.h"

namespace velmora::ui::testing {
namespace {

const char kGridWithOverlay[] = R"(<Window size="400,300">
  <VerticalLayout name="root" bkcolor="#FFFFFFFF">
    <Grid name="grid_models"><Column text="Model"/></Grid>
    <Container name="box_loading" float="true" pos="100,100,300,160" overlay="true" bkcolor="#FFEEEEEE">
      <Label name="label_loading" text="Loading"/>
    </Container>
  </VerticalLayout>
</Window>)";

TEST_F(UiTest, AnOverlayFloatsOverTheGridAndIsMarkedForTheBackend) {
  drv.AddResource("Overlay.xml", kGridWithOverlay);
  Window w;
  ASSERT_TRUE(w.Create("Overlay.xml")) << w.LastError();
  w.Show();
  drv.Pump();
  ControlState box = drv.State("box_loading");
  ControlState grid = drv.State("grid_models");
  EXPECT_TRUE(box.overlay);
  EXPECT_FALSE(grid.overlay);
  EXPECT_FALSE(drv.State("label_loading").overlay);  // it rides on its box
  // The grid keeps the whole window; the box lies on it.
  EXPECT_EQ(grid.rect, (Rect{0, 0, 400, 300}));
  EXPECT_EQ(box.rect, (Rect{100, 100, 300, 160}));
  EXPECT_EQ(drv.State("label_loading").rect, box.rect);
  // Hidden and shown again by the page, it stays an overlay.
  w.FindControl("box_loading")->SetVisible(false);
  drv.Pump();
  EXPECT_FALSE(drv.State("box_loading").visible);
  EXPECT_EQ(drv.State("grid_models").rect, grid.rect);
  w.FindControl("box_loading")->SetVisible(true);
  EXPECT_TRUE(drv.State("box_loading").overlay);
}

TEST_F(UiTest, MalformedOverlayOrTransparentValuesFailTheBuild) {
  struct Case {
    const char* xml;
    const char* error;
  } cases[] = {
      {R"(<Window><VerticalLayout overlay="maybe"/></Window>)", "attribute \"overlay\": bad value \"maybe\""},
      {R"(<Window transparent="half"><VerticalLayout/></Window>)", "attribute \"transparent\": bad value \"half\""},
  };
  for (const Case& c : cases) {
    drv.AddResource("Bad.xml", c.xml);
    Window w;
    EXPECT_FALSE(w.Create("Bad.xml"));
    EXPECT_NE(w.LastError().find(c.error), std::string::npos) << w.LastError();
  }
}

TEST_F(UiTest, ATransparentWindowIsRealisedWithASeeThroughBackground) {
  struct Case {
    const char* attrs;
    bool transparent;
  } cases[] = {
      {R"(size="200,120" transparent="true")", true},
      {R"(size="200,120" transparent="false")", false},
      {R"(size="200,120")", false},
  };
  for (const Case& c : cases) {
    drv.AddResource("Loading.xml", WindowXml(R"(<AnimPicture name="anim_loading"/>)", c.attrs));
    Dialog d;
    ASSERT_TRUE(d.Create("Loading.xml")) << d.LastError();
    EXPECT_EQ(d.HasTransparentBackground(), c.transparent) << c.attrs;
    EXPECT_EQ(drv.backend().RealisedTransparent(d.Handle()), c.transparent) << c.attrs;
    WindowHandle h = d.Handle();
    d.Destroy();
    EXPECT_FALSE(drv.backend().RealisedTransparent(h));
  }
}

}  // namespace
}  // namespace velmora::ui::testing
