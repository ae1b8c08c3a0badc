#include "package/part_name.hpp"

#include <cctype>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "core/text.hpp"

namespace quinzenas::package {

namespace {

using core::ascii_lower;
using core::hex_digit_value;

std::string_view folder_of(std::string_view part) {
    const std::size_t slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : part.substr(0, slash);
}

// Where the extension's dot is in a name, or the name's size when its last segment has none.
std::size_t extension_start(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)
               ? name.size()
               : dot;
}

// Letters in lower case and percent-encoded octets decoded.
std::string canonical_form(std::string_view written) {
    std::string out;
    out.reserve(written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c == '%' && i + 2 < written.size() && hex_digit_value(written[i + 1]) >= 0 &&
            hex_digit_value(written[i + 2]) >= 0) {
            out += ascii_lower(static_cast<char>(hex_digit_value(written[i + 1]) * 16 +
                                                 hex_digit_value(written[i + 2])));
            i += 2;
        } else {
            out += ascii_lower(c);
        }
    }
    return out;
}

// A part name written as a URI path: the ASCII characters that cannot stand in one are
// percent-encoded. "%" stays, for a part name is a URI already ("image%201.png").
std::string as_uri_path(std::string_view name) {
    static constexpr std::string_view NOT_IN_URI = " \"#<>?[\\]^`{|}";
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || NOT_IN_URI.find(c) != std::string_view::npos) {
            out += '%';
            out += core::HEX_DIGITS[byte >> 4];
            out += core::HEX_DIGITS[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

PartName::PartName(std::string written) : written_(std::move(written)) {
    if (!written_.empty() && written_.front() == '/') written_.erase(written_.begin());
    std::string canonical = canonical_form(written_);
    if (canonical != written_) canonical_ = std::move(canonical);
}

std::ostream& operator<<(std::ostream& out, const PartName& name) { return out << name.str(); }

std::string PartName::folder() const { return std::string(folder_of(written_)); }

std::string PartName::extension() const {
    const std::size_t dot = extension_start(written_);
    std::string ext = dot < written_.size() ? written_.substr(dot + 1) : "";
    for (char& c : ext) c = ascii_lower(c);
    return ext;
}

PartName::Numbered PartName::numbered() const {
    const std::size_t slash = written_.rfind('/');
    const std::size_t dot = extension_start(written_);
    const std::size_t stem_start = slash == std::string::npos ? 0 : slash + 1;
    std::size_t digits = dot;
    while (digits > stem_start && std::isdigit(static_cast<unsigned char>(written_[digits - 1]))) {
        --digits;
    }
    return {written_.substr(0, digits), written_.substr(dot)};
}

PartName PartName::relationships_part() const {
    const std::string_view folder = folder_of(written_);
    const std::string_view file =
        std::string_view(written_).substr(folder.empty() ? 0 : folder.size() + 1);
    std::string name = folder.empty() ? "" : std::string(folder) + "/";
    name += "_rels/";
    name += file;
    name += ".rels";
    return PartName(std::move(name));
}

PartName PartName::resolve(std::string_view target) const {
    const std::string_view folder = folder_of(written_);
    std::string path;
    if (target.empty() || target.front() != '/') {
        path = folder;
        if (!path.empty()) path += '/';
    }
    path += target;
    std::vector<std::string_view> segments;
    const std::string_view p = path;
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t slash = p.find('/', start);
        if (slash == std::string_view::npos) slash = p.size();
        const std::string_view seg = p.substr(start, slash - start);
        if (seg == "..") {
            if (!segments.empty()) segments.pop_back();  // at the root, dropped
        } else if (!seg.empty() && seg != ".") {
            segments.push_back(seg);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string_view s : segments) {
        if (!out.empty()) out += '/';
        out += s;
    }
    if (out.empty()) {
        throw std::runtime_error("o relacionamento nao aponta para nenhuma parte: '" +
                                 std::string(target) + "'");
    }
    return PartName(std::move(out));
}

std::string PartName::reference_to(const PartName& target) const {
    const std::string_view to = target.str();
    std::string_view from = folder_of(written_);
    std::string prefix;
    while (!from.empty() &&
           !(to.size() > from.size() && to.starts_with(from) && to[from.size()] == '/')) {
        prefix += "../";
        from = folder_of(from);
    }
    return prefix + as_uri_path(from.empty() ? to : to.substr(from.size() + 1));
}

}  // namespace quinzenas::package
