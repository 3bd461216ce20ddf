#include "NetTest.h"

#include "engine/core/Application.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// 3 x 2 pixels, RGBA, top row first; every pixel different, one half transparent.
const std::vector<uint8_t> kPixels = {
    255, 0,  0,  255, /**/ 0,  255, 0,  255, /**/ 0,  0,  255, 255,  //
    10,  20, 30, 128, /**/ 40, 50,  60, 0,   /**/ 70, 80, 90,  255,  //
};

class HttpImageTest : public testing_support::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // A space in the directory: local paths are given plain, not URL-encoded.
        dir = fs::path(Application::persistentDataPath()) / "cdn files";
        fs::create_directories(dir);
        ASSERT_NE(stbi_write_png((dir / "picture.png").c_str(), 3, 2, 4, kPixels.data(), 3 * 4), 0);
        testing_support::WriteWholeFile(dir / "not-a-picture.png", "just text");
        backend().WriteFile("content/picture.png",
                            testing_support::ReadWholeFile(dir / "picture.png"));
    }
    fs::path dir;
};

TEST_F(HttpImageTest, ImageRequestsDecodeIntoPixels) {
    struct Case {
        const char* name;
        std::string url;
        HttpResult result;
    };
    std::vector<Case> cases = {
        {"local PNG", "file://" + (dir / "picture.png").string(), HttpResult::Success},
        {"served PNG", backend().Url("/content/picture.png"), HttpResult::Success},
        {"local file that is no image", "file://" + (dir / "not-a-picture.png").string(),
         HttpResult::DataError},
        {"missing local file", "file://" + (dir / "gone.png").string(), HttpResult::NetworkError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponse r = Fetch(HttpRequest::GetImage(c.url));
        EXPECT_EQ(r.result, c.result) << r.error;
        if (c.result != HttpResult::Success) {
            EXPECT_FALSE(r.image);
            EXPECT_FALSE(r.error.empty());
            continue;
        }
        ASSERT_TRUE(r.image);
        EXPECT_EQ(r.image->width, 3);
        EXPECT_EQ(r.image->height, 2);
        EXPECT_EQ(r.image->pixels, kPixels);
    }
}

TEST_F(HttpImageTest, LocalFilesReadLikeAnswers) {
    std::string text = "local text, read through the client";
    testing_support::WriteWholeFile(dir / "note #1?.txt", text);
    HttpResponse r = Fetch(HttpRequest::Get("file://" + (dir / "note #1?.txt").string()));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.body, text);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.image);
}

}  // namespace
