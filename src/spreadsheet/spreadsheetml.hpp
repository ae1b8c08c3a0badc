#pragma once
#include <cstring>
#include <vector>

#include "package/xml.hpp"

namespace quinzenas::spreadsheet {

// SpreadsheetML in its transitional and strict namespaces.
inline constexpr const char* NS_MAIN[] = {
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "http://purl.oclc.org/ooxml/spreadsheetml/main",
};

inline bool is_main_namespace(const char* uri) {
    for (const char* ns : NS_MAIN) {
        if (uri && std::strcmp(uri, ns) == 0) return true;
    }
    return false;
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
