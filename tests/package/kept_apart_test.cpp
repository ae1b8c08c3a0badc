#include "package/kept_apart.hpp"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <stdexcept>

namespace quinzenas::package {
namespace {

const char* const NS_A = "urn:a";
const char* const NS_B = "urn:b";

// Attributes, references, text outside ASCII, comments and text between elements, namespaces
// declared below the root: everything a run's markup must keep as the whole tree writes it.
const char* const DOC =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<a:r xmlns:a=\"urn:a\"><a:x k=\"&#233;&lt;\">t\xc3\xa9<!--c--></a:x><a:open><a:s1/>"
    "<b:keep xmlns:b=\"urn:b\" n=\"1\">kept &amp; text</b:keep><a:s2>\xc3\xa7\xc3\xa3o</a:s2>tail"
    "</a:open><a:y/></a:r>";

std::string written_out(xmlDoc* doc, const KeptApart& kept) {
    const std::string small = serialize(doc);
    std::string out;
    append_expanded(out, small, kept);
    EXPECT_EQ(out.size(), expanded_size(small, kept));
    return out;
}

// The small tree holds the kept node whole, the open one without the runs around the kept one,
// and what leads to them; written out, it is the whole tree, byte for byte, before and after
// the kept node is changed.
TEST(KeptApart, TheSmallTreeWrittenOutIsTheWholeTree) {
    XmlDoc whole = parse_xml(DOC, "teste");
    XmlDoc small = parse_xml(DOC, "teste");
    const std::shared_ptr<const KeptApart> kept =
        keep_apart(small.get(), {find_descendant(root(small.get()), NS_B, "keep")},
                   {find_descendant(root(small.get()), NS_A, "open")});

    // a:x; a:s1; a:s2 with the text after it; a:y.
    EXPECT_EQ(kept->runs.size(), 4u);
    const std::string tree = serialize(small.get());
    for (const char* gone : {"<a:x", "<a:s1", "<a:s2", "tail", "<a:y"}) {
        EXPECT_EQ(tree.find(gone), std::string::npos) << gone;
    }
    EXPECT_EQ(written_out(small.get(), *kept), serialize(whole.get()));

    for (xmlDoc* doc : {whole.get(), small.get()}) {
        set_text(find_descendant(root(doc), NS_B, "keep"), "novo <texto>");
    }
    EXPECT_EQ(written_out(small.get(), *kept), serialize(whole.get()));
}

// A tree that already holds a comment reading as a stand-in could not be written out right.
TEST(KeptApart, AStandInAlreadyInTheTreeIsRefused) {
    for (const char* comment : {"quinzenas:trecho-mantido:0", "quinzenas:trecho-mantido:7"}) {
        SCOPED_TRACE(comment);
        std::string text = DOC;
        text.replace(text.find("<!--c-->"), 8, std::string("<!--") + comment + "-->");
        XmlDoc doc = parse_xml(text, "teste");
        EXPECT_THROW(keep_apart(doc.get(), {find_descendant(root(doc.get()), NS_A, "x")},
                                {find_descendant(root(doc.get()), NS_A, "open")}),
                     std::runtime_error);
    }
}

}  // namespace
}  // namespace quinzenas::package
