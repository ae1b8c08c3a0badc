#include "package/xml_stream.hpp"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "package/compat_filter.hpp"
#include "package/xml_parser.hpp"

namespace quinzenas::package {

namespace {

constexpr int READER_OPTIONS = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Where the SAX callbacks keep the handler, the element depth and the first failure. The
// callbacks get the parser's context, which holds the state in its `_private`.
struct SaxState {
    SaxHandler* handler;
    std::span<const char* const> namespaces;
    xmlParserCtxt* ctxt;
    std::string what;
    CompatFilter compat;
    std::vector<NamespaceDecl> decls;           // of the element that opens
    std::vector<CompatAttribute> compat_attrs;  // likewise
    std::vector<const xmlChar*> kept_attrs;     // the attributes handed over, when some are ignored
    int depth = 0;  // of the elements kept, those left out or given way to not counted
    std::exception_ptr failure;

    bool wanted(const xmlChar* uri) const {
        for (const char* ns : namespaces) {
            if (uri && std::strcmp(reinterpret_cast<const char*>(uri), ns) == 0) return true;
        }
        return false;
    }
};

// A failure inside a callback must not unwind through libxml2's C frames: it is kept, the parser
// is stopped, and the failure is thrown again once the parser has returned.
template <typename Event>
void deliver(void* ctx, Event&& event) {
    auto* st = static_cast<SaxState*>(static_cast<xmlParserCtxt*>(ctx)->_private);
    if (st->failure) return;
    try {
        event(*st);
    } catch (...) {
        st->failure = std::current_exception();
        xmlStopParser(st->ctxt);
    }
}

std::string_view view(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

std::string_view view(const xmlChar* from, const xmlChar* to) {
    return std::string_view(reinterpret_cast<const char*>(from), static_cast<size_t>(to - from));
}

void sax_start(void* ctx, const xmlChar* local, const xmlChar*, const xmlChar* uri,
               int n_namespaces, const xmlChar** namespaces, int n_attrs, int,
               const xmlChar** attrs) {
    deliver(ctx, [&](SaxState& st) {
        // The root is taken as it stands: markup compatibility applies within it.
        if (st.compat.frames.empty() && !st.compat.skipping() && !st.wanted(uri)) {
            throw std::runtime_error("elemento raiz inesperado em " + st.what);
        }
        if (st.compat.skipping()) {
            st.compat.open({}, {}, {}, {});
            return;
        }
        std::vector<NamespaceDecl>& decls = st.decls;
        decls.resize(static_cast<size_t>(n_namespaces));
        for (size_t i = 0; i < decls.size(); ++i) {
            decls[i] = {view(namespaces[2 * i]), view(namespaces[2 * i + 1])};
        }
        std::vector<CompatAttribute>& compat_attrs = st.compat_attrs;
        compat_attrs.resize(static_cast<size_t>(n_attrs));
        for (size_t i = 0; i < compat_attrs.size(); ++i) {
            const xmlChar** a = attrs + 5 * i;
            compat_attrs[i] = {view(a[2]), view(a[0]), view(a[3], a[4])};
        }
        if (st.compat.open(view(uri), view(local), decls, compat_attrs) != Compat::keep) return;
        ++st.depth;
        if (!st.wanted(uri)) return;
        SaxAttributes kept{attrs, n_attrs};
        if (std::any_of(compat_attrs.begin(), compat_attrs.end(), [&](const CompatAttribute& a) {
                return st.compat.ignored_attribute(a.uri);
            })) {
            st.kept_attrs.clear();
            for (size_t i = 0; i < compat_attrs.size(); ++i) {
                if (st.compat.ignored_attribute(compat_attrs[i].uri)) continue;
                st.kept_attrs.insert(st.kept_attrs.end(), attrs + 5 * i, attrs + 5 * i + 5);
            }
            kept = SaxAttributes{st.kept_attrs.data(), static_cast<int>(st.kept_attrs.size() / 5)};
        }
        st.handler->start(reinterpret_cast<const char*>(local), st.depth, kept);
    });
}

void sax_end(void* ctx, const xmlChar* local, const xmlChar*, const xmlChar* uri) {
    deliver(ctx, [&](SaxState& st) {
        if (st.compat.close() != Compat::keep) return;
        if (st.wanted(uri)) st.handler->end(reinterpret_cast<const char*>(local), st.depth);
        --st.depth;
    });
}

void sax_text(void* ctx, const xmlChar* chars, int len) {
    deliver(ctx, [&](SaxState& st) {
        if (st.compat.skipping()) return;
        st.handler->text(
            std::string_view(reinterpret_cast<const char*>(chars), static_cast<size_t>(len)));
    });
}

}  // namespace

std::optional<std::string_view> SaxAttributes::value(const char* name) const {
    for (int i = 0; i < count; ++i) {
        const xmlChar** a = data + 5 * i;
        if (a[2] == nullptr && xmlStrEqual(a[0], BAD_CAST name)) {
            return std::string_view(reinterpret_cast<const char*>(a[3]),
                                    static_cast<size_t>(a[4] - a[3]));
        }
    }
    return std::nullopt;
}

void stream_entry(const ZipReader& z, std::uint64_t entry, const std::string& what,
                  std::span<const char* const> namespaces, SaxHandler& handler) {
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = sax_start;
    sax.endElementNs = sax_end;
    sax.characters = sax_text;
    sax.cdataBlock = sax_text;
    refuse_doctype(sax);
    SaxState state{&handler, namespaces, nullptr, what, CompatFilter(namespaces),
                   {},       {},         {},      0,    nullptr};
    // No user data: the callbacks get the context itself.
    ParserCtxt ctxt(xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr));
    if (!ctxt) throw std::runtime_error("sem memoria para ler " + what);
    ctxt->_private = &state;
    state.ctxt = ctxt.get();
    xmlCtxtUseOptions(ctxt.get(), READER_OPTIONS);
    const auto check = [&] {
        if (state.failure) std::rethrow_exception(state.failure);
        throw_if_doctype(*ctxt, what);
        if (!ctxt->wellFormed) {
            throw std::runtime_error(
                malformed_xml_text(what, xmlCtxtGetLastError(ctxt.get()), "erro de leitura"));
        }
    };
    bool empty = true;
    read_entry_chunks(z, entry, [&](std::string_view chunk) {
        empty = false;
        xmlParseChunk(ctxt.get(), chunk.data(), static_cast<int>(chunk.size()), 0);
        check();
    });
    if (empty) throw std::runtime_error("XML vazio em " + what);
    xmlParseChunk(ctxt.get(), nullptr, 0, 1);
    check();
}

}  // namespace quinzenas::package
