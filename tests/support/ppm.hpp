#pragma once
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/files.hpp"

namespace quinzenas::test {

// A rendered page: width * height * 3 bytes of RGB, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::string rgb;
};

// A binary PPM (P6) with 8-bit channels, as pdftoppm writes it.
inline Image read_ppm(const std::filesystem::path& file) {
    const std::string bytes = read_file(file);
    std::size_t pos = 0;
    const auto token = [&] {
        while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
        const std::size_t start = pos;
        while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
        return bytes.substr(start, pos - start);
    };
    if (token() != "P6") throw std::runtime_error("not a P6 image: " + file.string());
    Image img;
    img.width = std::stoi(token());
    img.height = std::stoi(token());
    if (token() != "255") throw std::runtime_error("not 8-bit channels: " + file.string());
    ++pos;  // the single whitespace before the pixels
    img.rgb = bytes.substr(pos);
    if (img.rgb.size() != static_cast<std::size_t>(img.width) * img.height * 3) {
        throw std::runtime_error("truncated image: " + file.string());
    }
    return img;
}

}  // namespace quinzenas::test
