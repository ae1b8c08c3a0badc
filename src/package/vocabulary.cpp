/*
 * Looks up the package's words. A relationship type is matched by its last segment, or for
 * `is_type` by its exact transitional or strict spelling, while a content type is matched only
 * exactly. Compile-time checks keep each table indexable by its enumeration's value.
 */
#include "package/vocabulary.hpp"

namespace quinzenas::package {

namespace {

// Entry i must hold kind i, which `uri()` relies on when it indexes a table by the enumeration's
// value. A reordered or missing entry stops the build.
template <typename Word, std::size_t N>
constexpr bool in_enumeration_order(const Word (&table)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(table[i].kind) != i) return false;
    }
    return true;
}
static_assert(in_enumeration_order(RELATIONSHIP_TYPES));
static_assert(in_enumeration_order(CONTENT_TYPES));

}  // namespace

std::string_view type_kind(std::string_view type) {
    const std::size_t slash = type.rfind('/');
    // rfind takes the last '/', so ".../relationships/image" gives "image". A type that ends in
    // '/' gives an empty view.
    return slash == std::string_view::npos ? type : type.substr(slash + 1);
}

std::string_view kind_name(RelationshipKind kind) { return type_kind(uri(kind)); }

std::optional<RelationshipKind> relationship_kind(std::string_view type) {
    const std::string_view name = type_kind(type);
    for (const RelationshipWord& word : RELATIONSHIP_TYPES) {
        // Because last segments are compared, the strict and the transitional image types both
        // give image. The first matching entry wins.
        if (type_kind(word.type) == name) return word.kind;
    }
    return std::nullopt;
}

bool is_type(std::string_view type, RelationshipKind kind) {
    const std::string_view written = uri(kind);
    if (type == written) return true;
    // Types outside the transitional prefix, such as the 2006 and 2007 vendor types, have no
    // strict form here, so only exact equality counts for them.
    if (!written.starts_with(TRANSITIONAL_TYPES)) return false;
    const std::string_view name = written.substr(TRANSITIONAL_TYPES.size());
    // The strict form is checked by its length and both of its ends, with no string built. For
    // slide, the type must be STRICT_TYPES followed by "slide" and nothing more.
    return type.size() == STRICT_TYPES.size() + name.size() && type.starts_with(STRICT_TYPES) &&
           type.ends_with(name);
}

std::optional<ContentKind> content_kind(std::string_view type) {
    for (const ContentWord& word : CONTENT_TYPES) {
        if (type == word.type) return word.kind;
    }
    return std::nullopt;
}

}  // namespace quinzenas::package
