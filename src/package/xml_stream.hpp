#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "package/zip.hpp"

namespace quinzenas::package {

// The attributes of an element as the streaming parser hands them over: `count` groups of five
// pointers (local name, prefix, namespace, start and end of the value). libxml2's xmlChar is an
// unsigned char.
struct SaxAttributes {
    const unsigned char** data = nullptr;
    int count = 0;

    // The value of the attribute `name` without namespace, or nullopt.
    std::optional<std::string_view> value(const char* name) const;
};

// Receives the events of a streamed part: elements of the chosen namespaces by local name and
// depth (the root is at depth 1), with their attributes, and character data (of any element,
// in pieces as the parser finds them).
struct SaxHandler {
    virtual ~SaxHandler() = default;
    virtual void start(std::string_view local, int depth, const SaxAttributes& attrs) = 0;
    virtual void end(std::string_view local, int depth) = 0;
    virtual void text(std::string_view chars) = 0;
};

// Streams the entry `entry` through `handler` as it inflates, building no tree and never holding
// the part whole. Markup compatibility is applied (package/compat_filter.hpp) with `namespaces`
// as the ones understood: the elements it leaves out or gives way to are not seen and not
// counted in the depth, nor the attributes it ignores. Only elements of `namespaces` reach the
// handler, and the root element must be in one of them; a document type declaration is refused,
// and nothing is fetched from the network. A failure thrown by the
// handler stops the parser and is thrown again from here. `what` names the part in the errors.
void stream_entry(const ZipReader& z, std::uint64_t entry, const std::string& what,
                  std::span<const char* const> namespaces, SaxHandler& handler);

}  // namespace quinzenas::package
