#include "package/xml_parser.hpp"

#include <libxml/xmlerror.h>

#include <stdexcept>

#include "core/quote.hpp"

namespace quinzenas::package {

namespace {

void stop_at_doctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    xmlStopParser(static_cast<xmlParserCtxt*>(ctx));
}

}  // namespace

void refuse_doctype(xmlSAXHandler& sax) {
    sax.internalSubset = stop_at_doctype;
    sax.externalSubset = stop_at_doctype;
}

void throw_if_doctype(const xmlParserCtxt& ctxt, const std::string& what) {
    // The parser names the declaration before it calls the handler that stops it.
    if (ctxt.intSubName) throw std::runtime_error("XML com declaracao DOCTYPE recusado: " + what);
}

std::string malformed_xml_text(const std::string& what, const xmlError* err, const char* fallback) {
    std::string detail = err && err->message ? err->message : fallback;
    while (!detail.empty() && detail.back() == '\n') detail.pop_back();
    const std::string place = err && err->line > 0 ? " na linha " + std::to_string(err->line) +
                                                         ", coluna " + std::to_string(err->int2)
                                                   : "";
    return "XML invalido em " + what + ": o texto da parte esta danificado ou mal escrito" + place +
           "; o leitor de XML diz: " + core::shown(detail);
}

}  // namespace quinzenas::package
