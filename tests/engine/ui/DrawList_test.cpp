/*
 * Checks the list of draw items that UISystem builds from the canvases: which graphics are in it,
 * their order, and each item's pixel rectangle, texture coordinates and colour. The tests set up a
 * small hierarchy, call BuildDrawList on a vector they own and look items up by object name. The
 * list is a snapshot, so it must be built again after a change before its effect can be seen.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

using namespace engine;
using ui_test::MakeBox;
using ui_test::MakeButton;
using ui_test::MakeCanvas;
using ui_test::ScreenGuard;

namespace {

// The kind decides which of the two pointers, image or text, gives the item its name.
std::vector<std::string> Names(const std::vector<UIDrawItem>& items) {
    std::vector<std::string> out;
    for (auto& i : items) out.push_back(i.kind == UIDrawItem::Kind::Image ? i.image->name() : i.text->name());
    return out;
}

// Returns the first match, or null when the object is not drawn. The pointer goes into the vector,
// so it must not be used after the list is built again.
const UIDrawItem* ItemOf(const std::vector<UIDrawItem>& items, const std::string& name) {
    for (auto& i : items)
        if ((i.kind == UIDrawItem::Kind::Image ? i.image->name() : i.text->name()) == name) return &i;
    return nullptr;
}

class DrawListTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the guard goes while the engine it refers to
    // still exists.
    Engine e;
    ScreenGuard screen{1000, 500};  // the screen belongs to the engine
    std::vector<UIDrawItem> items;
    UISystem& ui() { return e.GetSystem<UISystem>(); }
};

}  // namespace

TEST_F(DrawListTest, DrawOrderFollowsCanvasOrderThenHierarchy) {
    // Created first but sorted at 10, so its box must come last; creation order alone would put it
    // first. Within a canvas a parent precedes its children, and a branch is finished before the
    // next sibling, which is why Icon and Counter come between Panel and Sibling.
    GameObject* top = MakeCanvas(e, "TopCanvas", 10);
    MakeBox(e, "Loading", top, {0, 0, 1000, 500})->AddComponent<Image>();
    GameObject* hud = MakeCanvas(e, "Hud", 0);
    GameObject* panel = MakeBox(e, "Panel", hud, {0, 0, 500, 500});
    panel->AddComponent<Image>();
    MakeBox(e, "Icon", panel, {10, 10, 50, 50})->AddComponent<Image>();
    MakeBox(e, "Counter", panel, {70, 10, 50, 50})->AddComponent<Text>()->text = "x3";
    MakeBox(e, "Sibling", hud, {600, 0, 100, 100})->AddComponent<Image>();
    // This object and the two after the next lines must all be missing from the list: one is
    // inactive, one has no text, and one has zero width.
    GameObject* hidden = MakeBox(e, "Hidden", hud, {0, 0, 10, 10});
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    MakeBox(e, "EmptyText", hud, {0, 0, 10, 10})->AddComponent<Text>();
    MakeBox(e, "NoArea", hud, {0, 0, 0, 10})->AddComponent<Image>();
    GameObject* sameOrder = MakeCanvas(e, "SameOrderLater", 0);  // equal order: enabled later, drawn later
    MakeBox(e, "Later", sameOrder, {0, 0, 10, 10})->AddComponent<Image>();

    ui().BuildDrawList(items);
    EXPECT_EQ(Names(items),
              (std::vector<std::string>{"Panel", "Icon", "Counter", "Sibling", "Later", "Loading"}));
    EXPECT_EQ(items.back().canvas, top->GetComponent<Canvas>());

    // Disabling a canvas removes its branch; changing an order re-sorts at once.
    top->GetComponent<Canvas>()->SetEnabled(false);
    sameOrder->GetComponent<Canvas>()->sortingOrder = -1;
    ui().BuildDrawList(items);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Later", "Panel", "Icon", "Counter", "Sibling"}));
}

TEST_F(DrawListTest, ColoursCarryGroupAlphaAndTextsTheirPixelSize) {
    GameObject* canvas = MakeCanvas(e, "Canvas");
    // The screen is 1000 × 500 against a reference of 2000 × 1000, so both axes give 0.5. The
    // image at (100, 100) sized 200 × 100 therefore lands at (50, 50) sized 100 × 50.
    ui_test::AddScaler(canvas, 1.0f, {2000, 1000});  // scale 0.5
    GameObject* outer = MakeBox(e, "Outer", canvas, {0, 0, 2000, 1000});
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = MakeBox(e, "Inner", outer, {0, 0, 2000, 1000});
    // Nested groups multiply: 0.5 × 0.5 = 0.25, which takes the image's own alpha from 0.8 to 0.2.
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* tinted = MakeBox(e, "Tinted", inner, {100, 100, 200, 100})->AddComponent<Image>();
    tinted->color = {1, 0.5f, 0.25f, 0.8f};
    GameObject* fresh = MakeBox(e, "Fresh", inner, {0, 0, 100, 100});
    auto* own = fresh->AddComponent<CanvasGroup>();
    // Cuts the chain at this group, so the label below keeps 0.9 instead of 0.9 × 0.25.
    own->ignoreParentGroups = true;
    own->alpha = 0.9f;
    auto* label = MakeBox(e, "Label", fresh, {0, 0, 400, 100})->AddComponent<Text>();
    label->text = "x12";
    label->font = "Bold";
    label->fontSize = 48;
    label->alignment = TextAnchor::MiddleRight;
    label->gameObject().transform().SetLocalScale({2, 2, 1});
    auto* invisible = MakeBox(e, "Invisible", canvas, {0, 0, 10, 10})->AddComponent<Image>();
    // Full transparency drops the image from the list altogether; it is not listed with alpha 0.
    invisible->color.a = 0;

    ui().BuildDrawList(items);
    ASSERT_EQ(Names(items), (std::vector<std::string>{"Tinted", "Label"}));
    const UIDrawItem& img = items[0];
    EXPECT_EQ(img.rect, (Rect{50, 50, 100, 50}));
    EXPECT_FLOAT_EQ(img.color.r, 1);
    EXPECT_FLOAT_EQ(img.color.g, 0.5f);
    EXPECT_FLOAT_EQ(img.color.a, 0.8f * 0.25f);
    const UIDrawItem& txt = items[1];
    EXPECT_EQ(txt.kind, UIDrawItem::Kind::Text);
    EXPECT_EQ(txt.text->text, "x12");
    EXPECT_EQ(txt.text->font, "Bold");
    EXPECT_EQ(txt.text->alignment, TextAnchor::MiddleRight);
    EXPECT_FLOAT_EQ(txt.color.a, 0.9f);                 // the parents' groups do not reach it
    EXPECT_FLOAT_EQ(txt.fontPixelSize, 48 * 0.5f * 2);  // canvas scale × Transform scale
    // Scaled ×2 about its pivot, the lower-left corner: 800 × 200 canvas units, 400 × 100 pixels.
    EXPECT_EQ(txt.rect, (Rect{0, 0, 400, 100}));

    // A group at alpha 0 hides its branch from drawing.
    outer->GetComponent<CanvasGroup>()->alpha = 0;
    // Label stays because its group ignores its parents, including the one now at 0.
    ui().BuildDrawList(items);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Label"}));
}

TEST_F(DrawListTest, ImagesKeepAspectAndFill) {
    // The sprite is 40 × 20, a ratio of 2 to 1. Resources takes ownership, and the raw pointer is
    // used only for assigning and comparing.
    const Sprite* wide =
        Resources::Add("ui_test_wide", std::make_unique<Sprite>(Sprite{"ui_test_wide", "", {40, 20}}));
    GameObject* canvas = MakeCanvas(e, "Canvas");
    // With the aspect kept, the image shrinks to fit and is centred: in a 100 × 100 box it is 50
    // high with 25 free above and below. A fill trims rectangle and texture coordinates by the
    // same share, so the sprite is cut off and not squeezed: a quarter from the right of a 200
    // wide box starts at 150 and at u = 0.75. Since y points up, the top half starts at y = 50.
    struct Case {
        const char* name;
        Rect box;
        bool preserve;
        Image::Type type;
        Image::FillMethod method;
        int origin;
        float amount;
        Rect rect, uv;
    } cases[] = {
        {"stretched", {0, 0, 100, 100}, false, Image::Type::Simple, {}, 0, 1, {0, 0, 100, 100}, {0, 0, 1, 1}},
        {"aspect in a tall box",
         {0, 0, 100, 100},
         true,
         Image::Type::Simple,
         {},
         0,
         1,
         {0, 25, 100, 50},
         {0, 0, 1, 1}},
        {"aspect in a wide box",
         {0, 0, 300, 100},
         true,
         Image::Type::Simple,
         {},
         0,
         1,
         {50, 0, 200, 100},
         {0, 0, 1, 1}},
        {"fill from the left",
         {0, 0, 200, 100},
         false,
         Image::Type::Filled,
         Image::FillMethod::Horizontal,
         0,
         0.25f,
         {0, 0, 50, 100},
         {0, 0, 0.25f, 1}},
        {"fill from the right",
         {0, 0, 200, 100},
         false,
         Image::Type::Filled,
         Image::FillMethod::Horizontal,
         1,
         0.25f,
         {150, 0, 50, 100},
         {0.75f, 0, 0.25f, 1}},
        {"fill from the top",
         {0, 0, 200, 100},
         false,
         Image::Type::Filled,
         Image::FillMethod::Vertical,
         1,
         0.5f,
         {0, 50, 200, 50},
         {0, 0.5f, 1, 0.5f}},
        {"fill over 1 counts as full",
         {0, 0, 200, 100},
         false,
         Image::Type::Filled,
         Image::FillMethod::Vertical,
         0,
         3,
         {0, 0, 200, 100},
         {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = MakeBox(e, c.name, canvas, c.box);
        auto* img = go->AddComponent<Image>();
        img->sprite = wide;
        img->preserveAspect = c.preserve;
        img->type = c.type;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        ui().BuildDrawList(items);
        const UIDrawItem* item = ItemOf(items, c.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->image->sprite, wide);
        EXPECT_EQ(item->rect, c.rect);
        EXPECT_EQ(item->uv, c.uv);
        // Takes this box out of the following lists, so each case is drawn alone.
        go->SetActive(false);
    }
    // Nothing is drawn at fill 0.
    GameObject* empty = MakeBox(e, "Empty", canvas, {0, 0, 100, 100});
    auto* img = empty->AddComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillAmount = 0;
    ui().BuildDrawList(items);
    EXPECT_EQ(ItemOf(items, "Empty"), nullptr);
}

TEST_F(DrawListTest, ButtonColourFollowsItsState) {
    e.activeScene().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = MakeCanvas(e, "Canvas");
    Button* button = MakeButton(e, "Play", canvas, {100, 100, 200, 100}, nullptr);
    // The normal colour keeps its default, white as the first check shows, so each of the three
    // states looked at here has a colour of its own.
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    // Builds the list anew on each call, so the result reflects the button's state at that moment.
    // The button must be drawn, as a missing item would be a null pointer here.
    auto color = [&] {
        ui().BuildDrawList(items);
        return ItemOf(items, "Play")->color;
    };
    // Queued input takes effect in a frame, so one is run for each event to let the button react
    // before the next.
    auto step = [&](InputEvent::Type t, Vec2 p) {
        e.GetSystem<engine::Input>().Queue({t, p});
        e.RunFrame(1.0f / 60);
    };
    EXPECT_EQ(color(), (Color{1, 1, 1, 1}));
    step(InputEvent::Type::PointerDown, {150, 150});
    EXPECT_EQ(color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    step(InputEvent::Type::PointerMove, {500, 400});  // dragged off: no longer shown pressed
    EXPECT_EQ(color(), (Color{1, 1, 1, 1}));
    // The pointer is still down, so coming back over the button shows it pressed again; leaving it
    // had not ended the press.
    step(InputEvent::Type::PointerMove, {150, 150});
    EXPECT_EQ(color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    step(InputEvent::Type::PointerUp, {150, 150});
    EXPECT_EQ(color(), (Color{1, 1, 1, 1}));

    button->interactable = false;
    EXPECT_EQ(color(), (Color{0.2f, 0.2f, 0.2f, 0.5f}));
    // Set back to true first, so that the disabled colour checked next can come only from the
    // group.
    button->interactable = true;
    canvas->AddComponent<CanvasGroup>()->interactable = false;  // a group disables it as well
    EXPECT_EQ(color(), (Color{0.2f, 0.2f, 0.2f, 0.5f}));
    button->SetEnabled(false);  // a switched-off button leaves its graphic untinted
    EXPECT_EQ(color(), (Color{1, 1, 1, 1}));

    // A button may tint another graphic, here its child's label; its own image stays white.
    button->SetEnabled(true);
    auto* label = MakeBox(e, "Label", &button->gameObject(), {0, 0, 200, 100})->AddComponent<Text>();
    label->text = "Play";
    button->targetGraphic = label;
    ui().BuildDrawList(items);
    // The canvas group still blocks interaction, so the button that was just switched on again is
    // in its disabled state, and that tint now goes to the label.
    EXPECT_EQ(ItemOf(items, "Label")->color, (Color{0.2f, 0.2f, 0.2f, 0.5f}));
    EXPECT_EQ(ItemOf(items, "Play")->color, (Color{1, 1, 1, 1}));
}

TEST_F(DrawListTest, SteadyStateReusesTheList) {
    GameObject* canvas = MakeCanvas(e, "Canvas");
    for (int i = 0; i < 20; ++i)
        MakeBox(e, "Box" + std::to_string(i), canvas, {float(i), 0, 10, 10})->AddComponent<Image>();
    ui().BuildDrawList(items);
    ASSERT_EQ(items.size(), 20u);
    // An unchanged address after later builds shows that the vector's storage is reused and not
    // allocated again. The item count has to stay the same for this to hold, hence the size check
    // beside it.
    const UIDrawItem* data = items.data();
    for (int frame = 0; frame < 5; ++frame) {
        e.RunFrame(1.0f / 60);
        ui().BuildDrawList(items);
        EXPECT_EQ(items.size(), 20u);
        EXPECT_EQ(items.data(), data);
    }
}
