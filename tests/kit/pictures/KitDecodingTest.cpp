// Pictures decoded after they are loaded: a frame that draws pictures still
// being decoded comes out exactly as once they are decoded, a cleared frame
// forgets what it held, and the decoding threads end with the decoding.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/SdlKit.h"
#include "kit/SdlKitFixture.h"

namespace {

class KitDecodingTest : public SdlKitTest {
protected:
    // Large enough that decoding them takes a while, with every kind of
    // pixel: opaque, translucent, clear.
    std::vector<ImageHandle> loadPictures(int count)
    {
        std::vector<ImageHandle> handles;
        for (int i = 0; i < count; i++) {
            const std::string name = "picture" + std::to_string(i) + ".png";
            handles.push_back(LoadImage(
                writePng(name, 1200, 700, [i](int x, int y) {
                    const uint32_t alpha = (x + y) % 3 == 0 ? 0xFFu : (x * 7 + i) % 256;
                    return (alpha << 24) | static_cast<uint32_t>((x * 31 + y * 17 + i * 50) & 0xFFFFFF);
                }).c_str()));
        }
        return handles;
    }

    // One frame's draws: pictures plain, faded and turned, and boxes, all
    // overlapping, so their order shows.
    static void drawFrame(const std::vector<ImageHandle>& pictures)
    {
        ClearScreen();
        FillBox(0, 0, 1920, 1080, MakeColor(40, 80, 120), true);
        for (size_t i = 0; i < pictures.size(); i++) {
            const int at = static_cast<int>(i) * 90;
            DrawImage(at, at, pictures[i], true);
            FillBox(at + 100, at + 50, at + 400, at + 90, MakeColor(200, 30, 90), i % 2 == 0);
            SetBlend(BlendAlpha, 100);
            DrawImageRotated(900, 500, 600, 350, 0.8, 0.3 * static_cast<double>(i), pictures[i], true,
                             i % 2 == 1, false);
            SetBlend(BlendNone, 0);
        }
    }

    static int threadCount()
    {
        std::error_code error;
        int count = 0;
        for (auto it = std::filesystem::directory_iterator("/proc/self/task", error);
             !error && it != std::filesystem::directory_iterator(); it.increment(error))
            count++;
        return count;
    }
};

TEST_F(KitDecodingTest, AFrameDrawnWhileItsPicturesDecodeIsTheFrameDrawnAfter)
{
    const std::vector<ImageHandle> pictures = loadPictures(6);
    int width = 0, height = 0;
    GetImageSize(pictures[0], &width, &height);
    EXPECT_EQ(width, 1200);  // from the header, before any pixel is decoded
    EXPECT_EQ(height, 700);

    drawFrame(pictures);
    readBack();
    const std::vector<uint32_t> whileDecoding = pixels;

    drawFrame(pictures);
    readBack();
    EXPECT_TRUE(pixels == whileDecoding);
    EXPECT_NE(pixels[50 * 1920 + 50], 0x28507Cu);  // the first picture is there
}

TEST_F(KitDecodingTest, ClearingForgetsTheDrawsHeldForDecoding)
{
    const std::vector<ImageHandle> pictures = loadPictures(2);
    DrawImage(0, 0, pictures[0], true);
    ClearScreen();
    FillBox(10, 10, 20, 20, MakeColor(0, 255, 0), true);
    readBack();
    EXPECT_TRUE(Near(pixel(5, 5), Rgb{0, 0, 0}));
    EXPECT_TRUE(Near(pixel(15, 15), Rgb{0, 255, 0}));
}

TEST_F(KitDecodingTest, NoDecodingThreadOutlivesTheDecoding)
{
    const int before = threadCount();  // 0 where /proc/self/task is not
    const std::vector<ImageHandle> pictures = loadPictures(8);
    SdlKitSetPacing(false);
    const auto allDecoded = [] { return SdlKitAllPicturesDecoded(); };
    // The frame's one picture first, the rest while frames go on; however
    // long that takes on a busy machine, every picture is decoded in the
    // end and the threads end with the decoding.
    const Uint64 deadline = SDL_GetTicks64() + 60000;
    do {
        drawFrame({pictures[0]});
        FlipScreen();
        SDL_Delay(5);
    } while ((!allDecoded() || threadCount() > before) && SDL_GetTicks64() < deadline);
    EXPECT_TRUE(allDecoded());
    EXPECT_EQ(threadCount(), before);
    SdlKitSetPacing(true);
}

}  // namespace
