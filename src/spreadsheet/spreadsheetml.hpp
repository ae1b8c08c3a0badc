#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "package/compat_filter.hpp"
#include "package/xml.hpp"

namespace quinzenas::spreadsheet {

// SpreadsheetML in its transitional and strict namespaces.
inline constexpr const char* NS_MAIN[] = {
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "http://purl.oclc.org/ooxml/spreadsheetml/main",
};

// What the reader understands, as markup compatibility asks: SpreadsheetML and the relationship
// references, in their transitional and strict namespaces.
inline constexpr const char* NS_UNDERSTOOD[] = {
    NS_MAIN[0],
    NS_MAIN[1],
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships",
};

// A part read whole, with markup compatibility applied.
inline package::XmlDoc parse_part_xml(std::string_view bytes, const std::string& what) {
    package::XmlDoc doc = package::parse_xml(bytes, what);
    package::apply_compat_filter(doc.get(), NS_UNDERSTOOD);
    return doc;
}

// Element `node` is the SpreadsheetML element `local`, in either namespace.
inline bool is_main(const xmlNode* node, const char* local) {
    for (const char* ns : NS_MAIN) {
        if (package::is(node, ns, local)) return true;
    }
    return false;
}

inline xmlNode* first_main_child(xmlNode* parent, const char* local) {
    for (xmlNode* c : package::element_children(parent)) {
        if (is_main(c, local)) return c;
    }
    return nullptr;
}

inline std::vector<xmlNode*> main_children(xmlNode* parent, const char* local) {
    std::vector<xmlNode*> out;
    for (xmlNode* c : package::element_children(parent)) {
        if (is_main(c, local)) out.push_back(c);
    }
    return out;
}

}  // namespace quinzenas::spreadsheet
