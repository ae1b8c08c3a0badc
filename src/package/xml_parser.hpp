#pragma once
// What the two XML parsers of the package (xml.cpp, parsing a part whole, and xml_stream.cpp,
// streaming one) share: the release of a parser's context, the refusal of a document type
// declaration and how an error is worded.
#include <libxml/parser.h>

#include <memory>
#include <string>

namespace quinzenas::package {

struct ParserCtxtFree {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};
using ParserCtxt = std::unique_ptr<xmlParserCtxt, ParserCtxtFree>;

// Office parts never carry a document type declaration. Set on a parser's SAX handler, this stops
// the parser at one, before any of its entities could be expanded; the parser's user data must be
// its own context, as it is by default. After the parse, throw_if_doctype throws the refusal,
// naming the part as `what`.
void refuse_doctype(xmlSAXHandler& sax);
void throw_if_doctype(const xmlParserCtxt& ctxt, const std::string& what);

// The failure of a part that is no well-formed XML, alike for parts parsed whole and streamed:
// what it means for the planner, where the reader stopped (line and column) and the reader's own
// words. `what` names the part; `err` is the parser's last error, or null.
std::string malformed_xml_text(const std::string& what, const xmlError* err, const char* fallback);

}  // namespace quinzenas::package
