#pragma once
#include <string>

namespace quinzenas::presentation {

// The namespaces of slide markup: DrawingML, PresentationML and its 2010 extensions (sections,
// ink content parts, creation ids).
inline constexpr const char* NS_A = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* NS_P = "http://schemas.openxmlformats.org/presentationml/2006/main";
inline constexpr const char* NS_P14 = "http://schemas.microsoft.com/office/powerpoint/2010/main";

// The declarations of the a and p prefixes, as shape markup written as text declares them.
inline const std::string A_DECL = std::string(" xmlns:a=\"") + NS_A + "\"";
inline const std::string P_DECL = std::string(" xmlns:p=\"") + NS_P + "\"";

}  // namespace quinzenas::presentation
