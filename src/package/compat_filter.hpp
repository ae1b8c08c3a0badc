#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// libxml2's document type, known outside src/package by name only.
struct _xmlDoc;
typedef struct _xmlDoc xmlDoc;

namespace quinzenas::package {

inline constexpr const char* NS_MC = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// What markup compatibility makes of one element.
enum class Compat {
    keep,    // the element stands as written, less its ignorable attributes
    unwrap,  // the element gives way to what it holds: mc:AlternateContent and its branch taken
    skip,    // the element and everything in it are left out
};

// A namespace declaration of an element ("" as prefix for the default namespace) and an
// attribute ("" as uri for none).
struct NamespaceDecl {
    std::string_view prefix;
    std::string_view uri;
};
struct CompatAttribute {
    std::string_view uri;
    std::string_view local;
    std::string_view value;
};

// The markup compatibility rules of Office Open XML, applied to a document read element by
// element in document order (open, then its content, then close), for a reader that understands
// the namespaces `understood`:
// - mc:AlternateContent gives way to its first mc:Choice whose Requires names only understood
//   namespaces, else to its mc:Fallback, else to nothing; the other branches are left out.
// - Elements of a namespace that mc:Ignorable declares ignorable, and not understood, are left
//   out with their content; such attributes, and those of mc itself, are ignored.
// The declarations in scope are kept as the elements open, so that the prefixes of Ignorable and
// Requires resolve where they are written. mc:ProcessContent and mc:MustUnderstand are not
// looked at.
struct CompatFilter {
    explicit CompatFilter(std::span<const char* const> understood_namespaces)
        : understood(understood_namespaces) {}

    std::span<const char* const> understood;

    // The fate of an element that opens, given its namespace, local name, namespace declarations
    // and attributes. Within an element left out, every element is left out.
    Compat open(std::string_view uri, std::string_view local, std::span<const NamespaceDecl> decls,
                std::span<const CompatAttribute> attrs);
    // Closes the innermost open element; gives what open said of it.
    Compat close();
    // Inside an element left out: its text is left out too.
    bool skipping() const { return skipped_depth > 0; }
    // An attribute of namespace `uri` of the element just opened is to be ignored.
    bool ignored_attribute(std::string_view uri) const;

    bool is_understood(std::string_view uri) const;

    struct Frame {
        Compat verdict = Compat::keep;
        std::size_t prefixes = 0, ignorable = 0;  // how many it added to the lists below
        bool alternate = false;                   // an mc:AlternateContent
        bool branch_taken = false;                // of an mc:AlternateContent
    };
    std::vector<Frame> frames;
    std::vector<std::pair<std::string, std::string>> prefixes;  // in scope, innermost last
    std::vector<std::string> ignorable;                         // namespaces, innermost last
    std::size_t skipped_depth = 0;                              // open elements left out
};

// Applies markup compatibility to a parsed document in place: elements left out are removed, the
// branch taken of each mc:AlternateContent takes its place, ignorable attributes are removed.
void apply_compat_filter(xmlDoc* doc, std::span<const char* const> understood);

}  // namespace quinzenas::package
