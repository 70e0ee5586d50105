// Pictures from the network: the header decides whether a decoder ever sees
// the bytes, and the SDL layer decodes only what passed.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cstdio>

#include "platform/desktop/image_fetch.h"
#include "platform/file_storage.h"
#include "platform/sdl/sdl_image_store.h"
#include "tests/net/hostile_server.h"
#include "tests/net/pictures.h"
#include "tests/net/wait.h"

namespace quorl::test {
namespace {

// SOI, an APP0 segment, then a baseline frame header of this size.
std::string jpeg_header(std::uint16_t w, std::uint16_t h) {
    std::string app0 = "\xFF\xE0" + std::string("\x00\x10", 2) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    std::string sof = std::string("\xFF\xC0\x00\x11\x08", 5) + char(h >> 8) + char(h) + char(w >> 8) +
                      char(w) + std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return std::string("\xFF\xD8", 2) + app0 + sof;
}

struct HeaderCase {
    const char* name;
    std::string bytes;
    bool decodes;
    int w = 0, h = 0;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class ImageHeaderCheck : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ImageHeaderCheck, ReadsTheClaimedSizeAndRefusesTheRest) {
    const HeaderCase& c = GetParam();
    ImageCheck check = check_image_header(c.bytes);
    ASSERT_EQ(check.header.has_value(), c.decodes) << check.why;
    if (c.decodes) {
        EXPECT_EQ(check.header->width, c.w);
        EXPECT_EQ(check.header->height, c.h);
    } else {
        EXPECT_FALSE(check.why.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImageHeaderCheck,
    ::testing::Values(
        HeaderCase{"png_small", png_header(128, 128), true, 128, 128},
        HeaderCase{"png_banner", png_header(640, 100), true, 640, 100},
        HeaderCase{"png_largest_square", png_header(2048, 2048), true, 2048, 2048},
        HeaderCase{"png_too_many_pixels", png_header(2049, 2048), false},
        HeaderCase{"png_side_too_long", png_header(5000, 10), false},
        HeaderCase{"png_60000_square", png_header(60000, 60000), false},
        HeaderCase{"png_no_size", png_header(0, 10), false},
        HeaderCase{"png_cut_short", png_header(10, 10).substr(0, 20), false},
        HeaderCase{"png_other_first_chunk", std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "tEXt" + std::string(20, 'a'), false},
        HeaderCase{"jpeg_small", jpeg_header(64, 48), true, 64, 48},
        HeaderCase{"jpeg_60000_square", jpeg_header(60000, 60000), false},
        HeaderCase{"jpeg_without_frame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), false},
        HeaderCase{"jpeg_broken_marker", std::string("\xFF\xD8\xFF\xE0\x00\x10", 6) + std::string(14, 'a') + "zz", false},
        HeaderCase{"gif", "GIF89a\x01\x00\x01\x00", false},
        HeaderCase{"html", "<html><body>hello</body></html>", false},
        HeaderCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct CountingDecoder {
    int calls = 0;
    SdlImageStore store;
    ImageDecoder decoder(const std::string& key) {
        return [this, key](std::string_view bytes, const ImageHeader& h) {
            ++calls;
            return store.decode(key, bytes, h);
        };
    }
};

class PictureFetch : public ::testing::Test {
protected:
    std::optional<FetchResult> fetch(const std::string& path, const std::string& body) {
        server.on(path, HostileServer::answer(200, "image/png", body));
        return fetch_once(fetcher, image_request(server.url(path), decoder.decoder(path), nullptr));
    }
    HostileServer server;
    Fetcher fetcher;
    CountingDecoder decoder;
};

TEST_F(PictureFetch, AGarbagePngNeverReachesTheDecoder) {
    auto res = fetch("/brolt/ads/ad.png", garbage(5000));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->error, FetchError::BadContent);
    EXPECT_EQ(decoder.calls, 0);
}

TEST_F(PictureFetch, ASmallFileClaiming60000SquareIsRefusedBeforeDecoding) {
    auto res = fetch("/brolt/ads/ad.png", png_header(60000, 60000));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->error, FetchError::BadContent);
    EXPECT_NE(res->reason.find("60000 x 60000"), std::string::npos) << res->reason;
    EXPECT_EQ(decoder.calls, 0);
}

TEST_F(PictureFetch, AHeaderThatLiesAboutItsBodyFailsInTheDecoder) {
    auto res = fetch("/broken.png", png_header(32, 32));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->error, FetchError::BadContent);
    EXPECT_EQ(decoder.calls, 1);
    EXPECT_FALSE(decoder.store.size("/broken.png"));
}

TEST_F(PictureFetch, ARealPngIsDecodedAndKept) {
    auto res = fetch("/api/v1/players/p0123456789abcdef/picture.png", real_png(96, 64));
    ASSERT_TRUE(res);
    EXPECT_TRUE(res->ok()) << res->reason;
    EXPECT_TRUE(res->body.empty());
    auto size = decoder.store.size("/api/v1/players/p0123456789abcdef/picture.png");
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, std::make_pair(96, 64));
}

TEST(SdlImageStore, KeepsTheNewestPicturesWithinItsBudget) {
    std::string png = real_png(64, 64);  // 16 KiB decoded
    ImageHeader h = *check_image_header(png).header;
    SdlImageStore store(40 * 1024);
    for (const char* key : {"a", "b", "c"}) ASSERT_TRUE(store.decode(key, png, h));
    EXPECT_FALSE(store.size("a"));
    EXPECT_TRUE(store.size("b"));
    EXPECT_TRUE(store.size("c"));
    EXPECT_LE(store.bytes(), 40u * 1024);
}

}  // namespace
}  // namespace quorl::test
