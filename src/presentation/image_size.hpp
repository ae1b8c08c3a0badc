#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "presentation/presentation.hpp"

namespace quinzenas::presentation {

// The size in pixels of a picture's image, as the header of its part tells it.

enum class ImageFormat { png, jpeg, gif, bmp, tiff, other };

// The format's name in messages: "PNG", "JPEG", ...; "" for other.
const char* format_name(ImageFormat format);

struct PixelSize {
    long long width = 0, height = 0;
};

// The format of an image and its size; the size is absent when the image is of a format read
// here but its header is damaged (cut short, a width or height of 0, no frame header before the
// image data).
struct ImageHeader {
    ImageFormat format = ImageFormat::other;
    std::optional<PixelSize> size;
};

// Reads the header of an image of PNG, JPEG, GIF, BMP or TIFF, told by its first bytes. Bytes of
// another format (EMF, WMF, SVG, ...) are of format other, unless `content_type` names one of
// these five formats (image/png, ...): they are then that format with a damaged header.
ImageHeader read_image_header(std::string_view bytes, std::string_view content_type);

// The image of a top-level picture of a slide: its part, embedded in the package, and its header.
struct PictureImage {
    package::PartName part;
    ImageHeader header;
};

// The image of the first top-level picture (p:pic) named `name`: absent when there is none, or
// when its image is not a part of the package (a linked picture, or a reference to nothing).
std::optional<PictureImage> picture_image(Presentation& prs, const Slide& slide,
                                          std::string_view name);

}  // namespace quinzenas::presentation
