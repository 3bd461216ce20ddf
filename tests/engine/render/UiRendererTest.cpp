// The UI drawn headless, compared with checked-in pictures, and the renderer's texture
// lifetime.
#include "engine/core/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/GoldenImage.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SdfTextUGUI.h"
#include "engine/ui/Text.h"
#include "support/EngineTest.h"
#include "support/UiFixture.h"

#include <cmath>
#include <functional>
#include <memory>

using namespace engine;
using testing_support::GoldenImage;

namespace {

// Builds small UI and sprite windows in a headless world, draws them, and either compares the
// picture with a stored one or looks at what the renderer still caches. A test fills the world
// through the helpers, then Frame() steps the world, draws it and reads the pixels back. The
// fixture table feeds both the golden comparison and the test that shifts things by a pixel, so a
// new entry is covered by both. The renderer is built on the target's own renderer, so the target
// has to be made first and released last.
constexpr int kWidth = 200;
constexpr int kHeight = 150;

// A 12 x 12 frame: a 3-pixel dark border around a light middle, so slicing shows.
std::unique_ptr<Texture2D> FrameTexture() {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Pixels 0 to 2 and 9 to 11 on each axis are dark, leaving a light 6 x 6 middle. The 3
            // must agree with the border set on frameSprite in image_tint_slice, or the slices
            // would cut through the dark edge.
            bool edge = x < 3 || y < 3 || x >= 9 || y >= 9;
            uint8_t v = edge ? 40 : 230;
            rgba.insert(rgba.end(), {v, v, v, 255});
        }
    }
    return std::make_unique<Texture2D>("frame", 12, 12, std::move(rgba));
}

// One glyph 'o' of a signed-distance-field atlas: a ring's distance, 0.5 on its edges.
std::unique_ptr<Texture2D> RingAtlas() {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Measured from the pixel's centre to the middle of the 16 x 16 picture, so the ring
            // comes out symmetric.
            float r = std::hypot(x + 0.5f - 8.0f, y + 0.5f - 8.0f);
            float inside = 2.0f - std::abs(r - 5.0f);  // >0 within the ring
            // Six pixels of distance span the range 0 to 1. On the ring's middle line, r = 5,
            // inside is 2 and d is about 0.83, stored as 212; at r = 3 or 7 d is 0.5. A corner
            // pixel has r of about 10.6, which gives a negative d, so the clamp is needed before
            // the cast to a byte.
            float d = std::clamp(0.5f + inside / 6.0f, 0.0f, 1.0f);
            rgba.insert(rgba.end(), {255, 255, 255, static_cast<uint8_t>(d * 255)});
        }
    }
    return std::make_unique<Texture2D>("ring", 16, 16, std::move(rgba));
}

// Pairs a world whose screen has the size of the picture with a headless target and a UiRenderer.
// Tests call the helpers to place widgets and Frame() to get the result.
class UiRendererTest : public testing_support::UiFixture<testing_support::EngineTest> {
protected:
    // The screen and the target share these sizes, so one canvas unit can be read as one pixel of
    // the picture.
    World::Config WorldConfig() override {
        World::Config config;
        config.screenWidth = kWidth;
        config.screenHeight = kHeight;
        return config;
    }
    void SetUp() override {
        UiFixture::SetUp();
        std::string error;
        target = RenderTarget::Headless(kWidth, kHeight, error);
        // Leaves SetUp here when no target could be made, because the next statement dereferences
        // it.
        ASSERT_TRUE(target) << error;
        renderer = std::make_unique<UiRenderer>(target->renderer(),
                                                Settings::Instance().GetString("render.fontPath"));
    }
    // Runs in the reverse order of SetUp: the renderer goes before the target it draws through,
    // and the world goes last.
    void TearDown() override {
        renderer.reset();
        target.reset();
        UiFixture::TearDown();
    }

    // Steps the world before drawing, so changes made by the test have been through a frame update
    // by the time the pixels are read. The clear colour is neither black nor grey, so bare
    // background stands apart from the widgets.
    Picture Frame() {
        StepFrames();
        renderer->DrawFrame(Color(0.1f, 0.2f, 0.3f));
        return {kWidth, kHeight, target->ReadPixels()};
    }
    Image* ImageAt(GameObject* parent, float x, float y, float w, float h, const Color& color) {
        auto* image = Box("box", parent, x, y, w, h)->GetComponent<Image>();
        image->SetColor(color);
        return image;
    }
    // With both anchors and the pivot at (0, 0), x and y place the box's lower left corner and the
    // size delta is its full size. That matches the coordinates given to ImageAt, so a text can be
    // laid exactly over a box.
    Text* TextAt(float x, float y, float w, float h, std::string content, TextAnchor anchor) {
        GameObject* box = NewUiObject("text", canvas->transform());
        auto* rect = RectOf(box);
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta({w, h});
        rect->SetAnchoredPosition({x, y});
        auto* text = box->AddComponent<Text>();
        text->SetText(std::move(content));
        text->SetFontSize(14);
        text->SetAlignment(anchor);
        return text;
    }

    // Must stay declared before frameSprite, whose initializer takes the raw pointer from it. The
    // texture is made once per test object, so it survives a TearDown and SetUp called by hand.
    std::unique_ptr<Texture2D> frame = FrameTexture();
    Sprite frameSprite{"frame", frame.get(), Rect(0, 0, 12, 12)};
    std::unique_ptr<Texture2D> ring = RingAtlas();
    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<UiRenderer> renderer;
};

// Declared ahead because Fixture's build takes a GoldenTest, while GoldenTest itself derives from
// a template over Fixture.
class GoldenTest;
struct Fixture {
    // Serves as the golden picture's name and as the suffix of the generated test name, so it must
    // be unique and use just letters, digits and underscores.
    const char* name;
    std::function<void(GoldenTest&)> build;
};
// GoogleTest finds this by argument type and prints the name in messages; without it the parameter
// would be shown as raw bytes.
void PrintTo(const Fixture& fixture, std::ostream* out) {
    *out << fixture.name;
}

class GoldenTest : public UiRendererTest, public ::testing::WithParamInterface<Fixture> {
public:
    // Each fixture window, built by one function so the golden test and the one-pixel test see
    // the same window.
    static const std::vector<Fixture>& Fixtures() {
        // Built on the first call, which comes from the suite's instantiation during static
        // initialization, so it does not depend on the order of other globals. The lambdas sit
        // inside a member of GoldenTest and may therefore reach the protected helpers through t.
        static const std::vector<Fixture> fixtures = {
            {"image_tint_slice",
             [](GoldenTest& t) {
                 t.frameSprite.SetBorder({3, 3, 3, 3});
                 t.ImageAt(nullptr, 10, 10, 40, 40, Color::white())->SetSprite(&t.frameSprite);
                 Image* tinted = t.ImageAt(nullptr, 60, 10, 40, 40, Color(1, 0.5f, 0.2f, 0.8f));
                 tinted->SetSprite(&t.frameSprite);
                 Image* sliced = t.ImageAt(nullptr, 10, 70, 120, 60, Color::white());
                 sliced->SetSprite(&t.frameSprite);
                 sliced->SetType(Image::Type::Sliced);
                 Image* bar = t.ImageAt(nullptr, 140, 20, 50, 110, Color::green());
                 bar->SetType(Image::Type::Filled);
                 bar->SetFillMethod(Image::FillMethod::Vertical);
                 // 0.4 of the bar's height of 110 is 44 pixels.
                 bar->SetFillAmount(0.4f);
             }},
            {"text_alignment",
             [](GoldenTest& t) {
                 for (int i = 0; i < 9; ++i) {
                     // The column is i % 3 and the row i / 3, counted from the top since y grows
                     // upwards. For i = 5 the box is at x = 134, y = 54, the right end of the
                     // middle row, which relies on TextAnchor's values running row by row from the
                     // upper left.
                     float x = 4 + static_cast<float>(i % 3) * 65;
                     float y = 104 - static_cast<float>(i / 3) * 50;
                     t.ImageAt(nullptr, x, y, 62, 44, Color(0.3f, 0.3f, 0.3f));
                     t.TextAt(x, y, 62, 44, i % 2 ? "Ag" : "中文", static_cast<TextAnchor>(i));
                 }
             }},
            {"text_wrap",
             [](GoldenTest& t) {
                 // This text has spaces to break at, while the next one has none and can break
                 // just between characters. The third holds an explicit newline.
                 t.TextAt(5, 80, 90, 65, "The quick brown fox jumps over", TextAnchor::UpperLeft)
                     ->SetColor(Color::red());
                 t.TextAt(105, 80, 90, 65, "文字会在宽度处自动换行显示", TextAnchor::UpperCenter);
                 t.TextAt(5, 5, 190, 60, "Line one\n第二行", TextAnchor::LowerRight)
                     ->SetColor(Color(1, 1, 0));
             }},
            {"scroll_clip",
             [](GoldenTest& t) {
                 GameObject* view = t.Box("view", nullptr, 40, 30, 120, 90);
                 view->GetComponent<Image>()->SetColor(Color(0.2f, 0.2f, 0.2f));
                 auto* scroll = view->AddComponent<ScrollRect>();
                 // The content reaches past the view on all four sides: from -30 to 170 across a
                 // width of 120, and from -20 to 180 over a height of 90. The red box sticks out
                 // on the left, the green one at the right and top.
                 GameObject* content = t.Box("content", view, -30, -20, 200, 200);
                 content->GetComponent<Image>()->SetColor(Color(0, 0, 1, 0.5f));
                 scroll->SetContent(t.RectOf(content));
                 t.ImageAt(content, 20, 20, 60, 60, Color::red());
                 t.ImageAt(content, 130, 90, 60, 60, Color::green());
             }},
            {"canvas_group_alpha",
             [](GoldenTest& t) {
                 t.ImageAt(nullptr, 20, 20, 100, 100, Color::white());
                 // Half of the panel lies over the white box and the rest over the background, so
                 // the blend shows against both.
                 GameObject* panel = t.Box("panel", nullptr, 60, 40, 120, 90);
                 panel->GetComponent<Image>()->SetColor(Color::red());
                 panel->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
                 GameObject* nested = t.Box("nested", panel, 10, 10, 50, 50);
                 nested->GetComponent<Image>()->SetColor(Color::blue());
                 nested->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
             }},
            {"canvas_sorting_order",
             [](GoldenTest& t) {
                 // The three canvases get orders 5, 1 and 9, so red covers green where they
                 // overlap and blue covers both.
                 t.canvas->SetSortingOrder(5);
                 t.ImageAt(nullptr, 20, 20, 100, 100, Color::red());
                 // Made later but sorted below the fixture's canvas.
                 auto* back = t.NewUiObject("Back", nullptr)->AddComponent<Canvas>();
                 back->SetSortingOrder(1);
                 t.ImageAt(back->gameObject(), 60, 40, 120, 90, Color::green());
                 // A canvas inside the back one, sorted in front of both.
                 GameObject* nested = t.Box("Nested", back->gameObject(), 0, 0, 100, 70);
                 nested->GetComponent<Image>()->SetColor(Color::blue());
                 nested->AddComponent<Canvas>()->SetSortingOrder(9);
             }},
            {"sdf_text",
             [](GoldenTest& t) {
                 static Material material{"sdf", {"sdf"}};
                 SdfFont::Definition definition{
                     nullptr, t.ring.get(), &material,
                     16,      20,           {{'o', Rect(0, 0, 16, 16), Vector2(0, -3), 15}}};
                 // Static because the label keeps using the font when the frame is drawn, after
                 // this function has returned. It is replaced on each call since its definition
                 // points at the atlas of the current test object.
                 static std::unique_ptr<SdfFont> font;
                 font = std::make_unique<SdfFont>("ring", definition);
                 GameObject* box = t.Box("label", nullptr, 10, 40, 180, 80);
                 box->GetComponent<Image>()->SetEnabled(false);
                 auto* text = box->AddComponent<SdfTextUGUI>();
                 text->SetFont(font.get());
                 text->SetFontSize(32);
                 text->SetText("oo o");
                 text->SetColor(Color(1, 0.8f, 0));
             }},
            {"scene_sprites",
             [](GoldenTest& t) {
                 t.canvas->gameObject()->SetActive(false);
                 auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
                 camera->SetOrthographic(true);
                 // Half the visible height: 1.5 units over 150 pixels makes one pixel 0.01 units,
                 // the step used by the one-pixel test.
                 camera->SetOrthographicSize(0.75f);
                 camera->transform()->SetPosition({0, 0, -10});
                 // Both sprites lie at z = 0, so the sorting order alone decides which is in
                 // front.
                 auto sprite = [&](Vector3 at, Color color, int order) {
                     auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
                     r->transform()->SetPosition(at);
                     r->SetSprite(&t.frameSprite);
                     r->SetColor(color);
                     r->SetSortingOrder(order);
                     r->transform()->SetLocalScale({6, 6, 1});
                 };
                 sprite({0.1f, 0, 0}, Color::red(), 2);  // in front though made first
                 sprite({-0.2f, -0.1f, 0}, Color::green(), 1);
             }},
        };
        return fixtures;
    }
};

TEST_P(GoldenTest, MatchesGolden) {
    GetParam().build(*this);
    GoldenImage::Check(GetParam().name, Frame());
}

INSTANTIATE_TEST_SUITE_P(Windows, GoldenTest, ::testing::ValuesIn(GoldenTest::Fixtures()),
                         [](const auto& info) { return std::string(info.param.name); });

// The tolerance allows rounding, not a misplaced widget: every fixture's widgets moved right
// by one pixel no longer match.
TEST_F(GoldenTest, OnePixelMoveIsAMismatch) {
    if (GoldenImage::Updating())
        GTEST_SKIP() << "goldens are being written";
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.name);
        // GoogleTest has already run SetUp before the body, so each round first drops that world
        // and then makes a fresh one. The last SetUp is paired with GoogleTest's own TearDown.
        TearDown();
        SetUp();
        fixture.build(*this);
        for (RectTransform* rect : Object::FindObjectsOfTypeAll<RectTransform>()) {
            // Skips rects without a rect parent, such as a root canvas. A nested widget also takes
            // along its parent's shift.
            if (dynamic_cast<RectTransform*>(rect->parent()) != nullptr)
                rect->SetAnchoredPosition(rect->anchoredPosition() + Vector2(1, 0));
        }
        for (SpriteRenderer* sprite : Object::FindObjectsOfTypeAll<SpriteRenderer>())
            sprite->transform()->SetPosition(sprite->transform()->position() +
                                             Vector3(0.01f, 0, 0));
        EXPECT_GT(GoldenImage::Mismatches(Frame(), GoldenImage::Load(fixture.name)), 0);
    }
}

TEST_F(UiRendererTest, UploadsATextureOnceAndReleasesItWithTheAsset) {
    for (int i = 0; i < 3; ++i)
        ImageAt(nullptr, 10.0f * i, 10, 8, 8, Color::white())->SetSprite(&frameSprite);
    Frame();
    Frame();
    // Three images over two frames share one sprite, so one upload serves them.
    EXPECT_EQ(renderer->textures().size(), 1u);
    frame.reset();  // the asset is released; the images now refer to nothing
    Frame();
    EXPECT_EQ(renderer->textures().size(), 0u);
}

TEST_F(UiRendererTest, KeepsOnlyTheTextLinesStillDrawn) {
    Text* counter = TextAt(0, 0, 200, 40, "1", TextAnchor::MiddleCenter);
    for (int i = 2; i < 50; ++i) {
        counter->SetText(std::to_string(i));
        Frame();
    }
    // 48 different strings were drawn. The bound leaves room for one line besides the one on show,
    // but not for a cache that grows with each text.
    EXPECT_LE(renderer->texts().lineCount(), 2u);
}

}  // namespace
