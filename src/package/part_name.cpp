/*
 * Handles the text of part names: the canonical form used to compare them, the name of a part's
 * relationships part, and the conversion between relationship references and part names in both
 * directions. Names are kept without a leading slash. resolve_reference turns a reference relative
 * to a source's folder into a name, and relative_reference does the reverse with percent-encoding.
 * index_parts maps names to entry positions and rejects names that collide in canonical form.
 */
#include "package/part_name.hpp"

#include <stdexcept>
#include <vector>

#include "core/text.hpp"

namespace quinzenas::package {

namespace {

using core::ascii_lower;
using core::hex_digit_value;

// The folder is everything before the last slash; a name with no slash lies at the root and gives
// "".
std::string folder_of(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? "" : part.substr(0, slash);
}

// A part name written as a URI path: the ASCII characters that cannot stand in one are
// percent-encoded. "%" stays, for a part name is a URI already ("image%201.png").
std::string as_uri_path(const std::string& name) {
    static constexpr std::string_view NOT_IN_URI = " \"#<>?[\\]^`{|}";
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes, DEL and the listed characters become "%" and two hex digits, so a space
        // gives %20; bytes from 0x80 up pass unchanged.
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

// The leading slash is dropped before the canonical form is taken, and canonical_ is set only when
// that form differs from the written one.
PartName::PartName(std::string written) : written_(std::move(written)) {
    if (!written_.empty() && written_.front() == '/') written_.erase(written_.begin());
    std::string canonical = canonical_form(written_);
    if (canonical != written_) canonical_ = std::move(canonical);
}

// Decodes each valid %XX and lowercases ASCII, so "Slide%31.XML" and "slide1.xml" share the form
// "slide1.xml". A "%" not followed by two hex digits stays as it is.
std::string canonical_form(std::string_view written) {
    if (!written.empty() && written.front() == '/') written.remove_prefix(1);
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

// Only a dot after the last slash counts: "ppt/a.b/c" has no extension, and "x/y.XML" gives "xml".
std::string extension_of(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = ascii_lower(c);
    return ext;
}

// "ppt/slides/slide1.xml" gives "ppt/slides/_rels/slide1.xml.rels", and the empty name gives
// "_rels/.rels".
std::string rels_part_name(const std::string& source) {
    const std::string folder = folder_of(source);
    const std::string file = source.substr(folder.empty() ? 0 : folder.size() + 1);
    return (folder.empty() ? "" : folder + "/") + "_rels/" + file + ".rels";
}

// A target that starts with "/" is taken from the root; any other target is joined to the source's
// folder. ".." drops one segment, while "." and empty segments are skipped, so
// "../media/image1.png" from "ppt/slides/slide1.xml" gives "ppt/media/image1.png". A reference
// that leaves nothing throws.
std::string resolve_reference(const std::string& source, std::string_view target) {
    const std::string folder = folder_of(source);
    const std::string path = !target.empty() && target.front() == '/' ? std::string(target)
                             : folder.empty()                         ? std::string(target)
                                              : folder + "/" + std::string(target);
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
    return out;
}

// Climbs from the source's folder until the target lies under it, adding "../" per step:
// "ppt/media/image1.png" from "ppt/slides/slide1.xml" gives "../media/image1.png". Only the part
// below the shared folder is encoded.
std::string relative_reference(const std::string& source, const std::string& target) {
    std::string from = folder_of(source);
    std::string prefix;
    while (!from.empty() && !target.starts_with(from + "/")) {
        prefix += "../";
        from = folder_of(from);
    }
    return prefix + as_uri_path(from.empty() ? target : target.substr(from.size() + 1));
}

// Returns the spelling the index was built with, not the one asked for.
std::optional<std::string> PartIndex::spelling(const PartName& name) const {
    const auto it = entries.find(name);
    if (it == entries.end()) return std::nullopt;
    return it->first.str();
}

// Each name maps to its position in entry_names; a later name equal in canonical form throws and
// names both spellings.
PartIndex index_parts(const std::vector<std::string>& entry_names, const std::string& what) {
    PartIndex index;
    index.entries.reserve(entry_names.size());
    for (std::size_t i = 0; i < entry_names.size(); ++i) {
        const auto [it, added] = index.entries.emplace(entry_names[i], i);
        if (!added) {
            throw std::runtime_error(
                what + " nao e um pacote valido: as partes '" + it->first.str() + "' e '" +
                entry_names[i] +
                "' tem o mesmo nome (maiusculas e minusculas e codigos %XX contam como iguais); "
                "abra o arquivo no programa que o criou e salve-o de novo");
        }
    }
    return index;
}

}  // namespace quinzenas::package
