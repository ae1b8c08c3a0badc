/*
 * Checks read_image_header, which tells the format of an image from its bytes and reads its pixel
 * size where it can. Fixture images of several formats, all 37 by 23 pixels, are read whole, cut
 * short or altered in place. shown turns each result into a short text for comparison.
 */
#include "presentation/image_size.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/files.hpp"
#include "support/fixtures.hpp"

namespace quinzenas::presentation {
namespace {

std::string image(const std::string& name) {
    return test::read_file(test::fixture("imagens/" + name));
}

// Renders a header as "FORMAT WxH" when a size was read. It gives "FORMAT damaged" when the format
// is known but no size was read, and "other" for formats whose size is not read.
std::string shown(const ImageHeader& h) {
    if (h.format == ImageFormat::other) return h.size ? "other with a size" : "other";
    const std::string format = format_name(h.format);
    if (!h.size) return format + " damaged";
    return format + " " + std::to_string(h.size->width) + "x" + std::to_string(h.size->height);
}

// Images saved by an image library (tests/fixtures/imagens/make_images.py), each 37 x 23 pixels,
// then headers cut short or spoiled, and images of formats whose size is not read.
TEST(ImageSize, HeadersOfEachFormat) {
    const std::string png = image("imagem.png");
    const std::string jpeg = image("imagem.jpg");
    const std::string bmp = image("imagem.bmp");
    std::string bmp_top_down = bmp;
    // Bytes 22 to 25 become E9 FF FF FF, which read as a little-endian 32-bit number is -23. The
    // expected size is still 37x23, so a negative height counts by its magnitude.
    bmp_top_down[22] = static_cast<char>(-23);  // a height of -23: stored top to bottom
    for (int i = 23; i < 26; ++i) bmp_top_down[static_cast<std::size_t>(i)] = '\xFF';
    std::string jpeg_no_frame = jpeg;
    // Turning the frame marker into a scan marker leaves scan data before any frame header, so no
    // size can be found.
    jpeg_no_frame.replace(jpeg.find("\xFF\xC0"), 2, "\xFF\xDA");  // scan data before any frame
    std::string png_zero = png;
    // In a PNG, bytes 16 to 19 hold the width in the header chunk. Zeroing them gives a width of
    // 0, which counts as damaged.
    png_zero.replace(16, 4, std::string(4, '\0'));
    const std::string emf = std::string("\x01\0\0\0", 4) + std::string(36, '\0') + " EMF";
    const struct {
        const char* what;
        std::string bytes;
        const char* content_type;
        const char* expected;
    } cases[] = {
        {"PNG", png, "image/png", "PNG 37x23"},
        {"JPEG with EXIF before its frame", jpeg, "image/jpeg", "JPEG 37x23"},
        {"progressive JPEG", image("progressiva.jpg"), "image/jpeg", "JPEG 37x23"},
        {"GIF", image("imagem.gif"), "image/gif", "GIF 37x23"},
        {"BMP", bmp, "image/bmp", "BMP 37x23"},
        {"BMP stored top to bottom", bmp_top_down, "image/bmp", "BMP 37x23"},
        {"BMP of OS/2", image("os2.bmp"), "image/bmp", "BMP 37x23"},
        {"TIFF little-endian, LONG sizes", image("intel.tif"), "image/tiff", "TIFF 37x23"},
        {"TIFF big-endian, SHORT sizes, directory last", image("motorola.tif"), "image/tiff",
         "TIFF 37x23"},
        {"told by its bytes, not its type", png, "image/jpeg", "PNG 37x23"},
        {"PNG cut short", png.substr(0, 20), "image/png", "PNG damaged"},
        {"PNG of width 0", png_zero, "image/png", "PNG damaged"},
        {"JPEG without a frame header", jpeg_no_frame, "image/jpeg", "JPEG damaged"},
        {"JPEG cut inside its metadata", jpeg.substr(0, 100), "image/jpeg", "JPEG damaged"},
        {"GIF cut short", "GIF89a\x25", "image/gif", "GIF damaged"},
        {"BMP cut short", bmp.substr(0, 20), "image/bmp", "BMP damaged"},
        {"TIFF whose directory is past its end", image("motorola.tif").substr(0, 100), "image/tiff",
         "TIFF damaged"},
        {"PNG part holding no PNG", "not an image", "image/png", "PNG damaged"},
        {"typed with parameters and capitals", "", "Image/JPEG; x=1", "JPEG damaged"},
        {"EMF", emf, "image/x-emf", "other"},
        {"WMF", std::string("\xD7\xCD\xC6\x9A", 4) + std::string(20, '\0'), "image/x-wmf", "other"},
        {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml", "other"},
        {"empty", "", "", "other"},
    };
    // The content type is only a hint. The bytes decide the format when they match one, as with
    // the PNG typed image/jpeg. The type names the format when they match none, as with the empty
    // bytes under a capitalised type with parameters.
    for (const auto& c : cases) {
        EXPECT_EQ(shown(read_image_header(c.bytes, c.content_type)), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace quinzenas::presentation
