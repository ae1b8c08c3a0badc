#include "presentation/image_size.hpp"

#include <array>
#include <cstdint>

#include "core/text.hpp"
#include "package/limits.hpp"
#include "package/package.hpp"
#include "presentation/pictures.hpp"

namespace quinzenas::presentation {

namespace {

using package::NS_R;

// Largest width or height taken from a header: the formats' own limits are below or at 2^31 - 1.
constexpr long long MAX_SIDE = 2147483647;

// Unsigned integers of the image's bytes, little- or big-endian, at `at`; absent past the end.
std::optional<std::uint32_t> uint_at(std::string_view b, std::size_t at, std::size_t bytes,
                                     bool big_endian) {
    if (at > b.size() || b.size() - at < bytes) return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        const auto byte = static_cast<std::uint8_t>(b[big_endian ? at + i : at + bytes - 1 - i]);
        v = (v << 8) | byte;
    }
    return v;
}
std::optional<std::uint32_t> be16(std::string_view b, std::size_t at) {
    return uint_at(b, at, 2, true);
}
std::optional<std::uint32_t> be32(std::string_view b, std::size_t at) {
    return uint_at(b, at, 4, true);
}
std::optional<std::uint32_t> le16(std::string_view b, std::size_t at) {
    return uint_at(b, at, 2, false);
}
std::optional<std::uint32_t> le32(std::string_view b, std::size_t at) {
    return uint_at(b, at, 4, false);
}

// A size when both sides are known and from 1 to MAX_SIDE.
std::optional<PixelSize> size_of(std::optional<long long> w, std::optional<long long> h) {
    if (!w || !h || *w < 1 || *h < 1 || *w > MAX_SIDE || *h > MAX_SIDE) return std::nullopt;
    return PixelSize{*w, *h};
}

std::optional<PixelSize> png_size(std::string_view b) {
    // The first chunk, IHDR, begins the width and height, after its length and type.
    if (b.substr(12, 4) != "IHDR") return std::nullopt;
    return size_of(be32(b, 16), be32(b, 20));
}

std::optional<PixelSize> gif_size(std::string_view b) {
    // The logical screen's width and height follow the signature.
    return size_of(le16(b, 6), le16(b, 8));
}

std::optional<PixelSize> bmp_size(std::string_view b) {
    const std::optional<std::uint32_t> header = le32(b, 14);
    if (!header) return std::nullopt;
    if (*header == 12) return size_of(le16(b, 18), le16(b, 20));  // the OS/2 header
    if (*header < 16) return std::nullopt;
    const std::optional<std::uint32_t> w = le32(b, 18);
    const std::optional<std::uint32_t> h = le32(b, 22);
    if (!w || !h) return std::nullopt;
    // Signed; a negative height is an image stored top to bottom.
    const auto height = static_cast<long long>(static_cast<std::int32_t>(*h));
    return size_of(static_cast<std::int32_t>(*w), height < 0 ? -height : height);
}

std::optional<PixelSize> tiff_size(std::string_view b, bool big_endian) {
    const std::optional<std::uint32_t> ifd = uint_at(b, 4, 4, big_endian);
    if (!ifd) return std::nullopt;
    const std::optional<std::uint32_t> count = uint_at(b, *ifd, 2, big_endian);
    if (!count) return std::nullopt;
    std::optional<long long> width, height;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::size_t entry = std::size_t{*ifd} + 2 + std::size_t{i} * 12;
        const std::optional<std::uint32_t> tag = uint_at(b, entry, 2, big_endian);
        const std::optional<std::uint32_t> type = uint_at(b, entry + 2, 2, big_endian);
        if (!tag || !type) return std::nullopt;
        if (*tag != 256 && *tag != 257) continue;
        // SHORT or LONG, held in the entry itself.
        const std::optional<std::uint32_t> value =
            *type == 3 ? uint_at(b, entry + 8, 2, big_endian)
                       : (*type == 4 ? uint_at(b, entry + 8, 4, big_endian) : std::nullopt);
        if (!value) return std::nullopt;
        (*tag == 256 ? width : height) = *value;
    }
    return size_of(width, height);
}

// Start-of-frame markers: every 0xC0 to 0xCF but the Huffman table (C4), the reserved JPG (C8)
// and arithmetic coding conditioning (CC).
bool is_start_of_frame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PixelSize> jpeg_size(std::string_view b) {
    std::size_t at = 2;
    while (at < b.size()) {
        if (static_cast<std::uint8_t>(b[at]) != 0xFF) return std::nullopt;
        while (at < b.size() && static_cast<std::uint8_t>(b[at]) == 0xFF) ++at;  // fill bytes
        if (at >= b.size()) return std::nullopt;
        const auto marker = static_cast<std::uint8_t>(b[at++]);
        // Markers without a segment.
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        // The end of the image or the start of its data, before any frame header.
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
        const std::optional<std::uint32_t> length = be16(b, at);
        if (!length || *length < 2) return std::nullopt;
        if (is_start_of_frame(marker)) {
            // Length, sample precision, then the height and width.
            return size_of(be16(b, at + 5), be16(b, at + 3));
        }
        at += *length;
    }
    return std::nullopt;
}

struct Magic {
    std::string_view bytes;
    ImageFormat format;
};
constexpr std::string_view PNG_MAGIC("\x89PNG\r\n\x1a\n", 8);
constexpr std::array<Magic, 7> MAGICS = {{
    {PNG_MAGIC, ImageFormat::png},
    {std::string_view("\xFF\xD8", 2), ImageFormat::jpeg},
    {"GIF87a", ImageFormat::gif},
    {"GIF89a", ImageFormat::gif},
    {"BM", ImageFormat::bmp},
    {std::string_view("II*\0", 4), ImageFormat::tiff},
    {std::string_view("MM\0*", 4), ImageFormat::tiff},
}};

struct TypeFormat {
    std::string_view type;
    ImageFormat format;
};
constexpr std::array<TypeFormat, 10> CONTENT_TYPES = {{
    {"image/png", ImageFormat::png},
    {"image/jpeg", ImageFormat::jpeg},
    {"image/jpg", ImageFormat::jpeg},
    {"image/pjpeg", ImageFormat::jpeg},
    {"image/gif", ImageFormat::gif},
    {"image/bmp", ImageFormat::bmp},
    {"image/x-bmp", ImageFormat::bmp},
    {"image/x-ms-bmp", ImageFormat::bmp},
    {"image/tiff", ImageFormat::tiff},
    {"image/x-tiff", ImageFormat::tiff},
}};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = core::ascii_lower(c);
    return out;
}

}  // namespace

const char* format_name(ImageFormat format) {
    switch (format) {
        case ImageFormat::png:
            return "PNG";
        case ImageFormat::jpeg:
            return "JPEG";
        case ImageFormat::gif:
            return "GIF";
        case ImageFormat::bmp:
            return "BMP";
        case ImageFormat::tiff:
            return "TIFF";
        case ImageFormat::other:
            return "";
    }
    return "";
}

ImageHeader read_image_header(std::string_view bytes, std::string_view content_type) {
    for (const Magic& m : MAGICS) {
        if (!bytes.starts_with(m.bytes)) continue;
        switch (m.format) {
            case ImageFormat::png:
                return {m.format, png_size(bytes)};
            case ImageFormat::jpeg:
                return {m.format, jpeg_size(bytes)};
            case ImageFormat::gif:
                return {m.format, gif_size(bytes)};
            case ImageFormat::bmp:
                return {m.format, bmp_size(bytes)};
            case ImageFormat::tiff:
                return {m.format, tiff_size(bytes, bytes[0] == 'M')};
            case ImageFormat::other:
                break;
        }
    }
    const std::string type = lower(content_type.substr(0, content_type.find(';')));
    for (const TypeFormat& t : CONTENT_TYPES) {
        if (type == t.type) return {t.format, std::nullopt};
    }
    return {};
}

std::optional<PictureImage> picture_image(Presentation& prs, const Slide& slide,
                                          std::string_view name) {
    const std::optional<Shape> picture = picture_named(slide, name);
    if (!picture) return std::nullopt;
    xmlNode* blip =
        package::first_child(package::first_child(picture->node, NS_P, "blipFill"), NS_A, "blip");
    const std::optional<std::string> id = package::attr(blip, "embed", NS_R);
    if (!id) return std::nullopt;
    const std::optional<package::Relationship> rel =
        prs.pkg->find_relationship_by_id(slide.part, *id);
    if (!rel || rel->external || !prs.pkg->has_part(rel->target_part)) return std::nullopt;
    // An image of any size is read whole: a frame header may come after large metadata, and a
    // TIFF's directory at the end of the file.
    const std::string bytes = prs.pkg->read_part(rel->target_part, package::MAX_PART_BYTES);
    return PictureImage{rel->target_part,
                        read_image_header(bytes, prs.pkg->content_type(rel->target_part))};
}

}  // namespace quinzenas::presentation
