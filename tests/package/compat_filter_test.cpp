/*
 * Checks that the streaming reader and the whole-part reader apply markup-compatibility rules
 * alike. Each case's body is wrapped in ROOT_OPEN, which declares the mc, u and w prefixes with u
 * ignorable, and is written as caso.xml into a copy of a fixture workbook. The entry is then read
 * twice: streamed through stream_entry into one Seen, and parsed, filtered by apply_compat_filter
 * and walked by walk into another. Both logs must equal the case's expected trace, so both paths
 * share one notation.
 */
#include "package/compat_filter.hpp"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <string>
#include <vector>

#include "package/xml.hpp"
#include "package/xml_stream.hpp"
#include "package/zip.hpp"
#include "support/files.hpp"
#include "support/fixtures.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::package {
namespace {

constexpr const char* NS_X = "urn:x";  // the namespace the reader understands
// Both readers get this list, so a Choice requiring w or u is never taken, while a prefix bound to
// urn:x is.
constexpr const char* UNDERSTOOD[] = {NS_X};

// What a reader of NS_X sees: its elements as "name@depth", their attributes without namespace
// in brackets, their text, and "/" at their end.
struct Seen : SaxHandler {
    // A log reads like "r@1 a@2[v=fallback](1) / b@2 / / ": each element, its v attribute, its
    // attribute count, then "/" when it closes.
    std::string log;
    void start(std::string_view local, int depth, const SaxAttributes& attrs) override {
        log += std::string(local) + "@" + std::to_string(depth);
        if (auto v = attrs.value("v")) log += "[v=" + std::string(*v) + "]";
        // The ignorable case expects "(1)" for an element carrying v and u:v, so an ignored
        // attribute must not be counted.
        if (attrs.count) log += "(" + std::to_string(attrs.count) + ")";
        log += " ";
    }
    void end(std::string_view, int) override { log += "/ "; }
    void text(std::string_view chars) override {
        // Whitespace-only text is skipped, so line breaks and spaces between elements never reach
        // the log.
        if (chars.find_first_not_of(" \n") != std::string_view::npos) {
            log += "'" + std::string(chars) + "' ";
        }
    }
};

// The same, walked over a parsed document: elements of other namespaces count in the depth.
void walk(xmlNode* node, int depth, Seen& seen) {
    // Elements outside urn:x are not logged but are still descended into with depth + 1, so
    // <w:e><a/></w:e> logs a@3.
    const bool wanted = node->ns && xmlStrEqual(node->ns->href, BAD_CAST NS_X);
    if (wanted) {
        int count = 0;
        for (xmlAttr* a = node->properties; a; a = a->next) ++count;
        seen.log +=
            reinterpret_cast<const char*>(node->name) + std::string("@") + std::to_string(depth);
        if (auto v = attr(node, "v")) seen.log += "[v=" + *v + "]";
        if (count) seen.log += "(" + std::to_string(count) + ")";
        seen.log += " ";
    }
    for (xmlNode* c = node->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) walk(c, depth + 1, seen);
        // Text under unlogged elements is reported too; Seen::text drops it only when it is blank.
        if (c->type == XML_TEXT_NODE) seen.text(reinterpret_cast<const char*>(c->content));
    }
    if (wanted) seen.log += "/ ";
}

struct CompatCase {
    const char* what;
    // The expected trace, compared against both readers' logs.
    std::string body;  // inside <r xmlns="urn:x" xmlns:mc=... xmlns:u="urn:u" xmlns:w="urn:w">
    const char* seen;
};

const std::string ROOT_OPEN =
    "<r xmlns=\"urn:x\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:u=\"urn:u\" xmlns:w=\"urn:w\" mc:Ignorable=\"u\">";

// The streaming reader and the whole-part reader see each document alike.
TEST(CompatFilter, StreamedAndParsedPartsReadAlike) {
    const CompatCase cases[] = {
        {"a Choice the reader cannot take gives way to the Fallback",
         "<mc:AlternateContent><mc:Choice Requires=\"w\"><a v=\"choice\"/></mc:Choice>"
         "<mc:Fallback><a v=\"fallback\"/></mc:Fallback></mc:AlternateContent><b/>",
         "r@1 a@2[v=fallback](1) / b@2 / / "},
        {"the first Choice it can take wins, under a prefix the block declares",
         "<mc:AlternateContent xmlns:y=\"urn:x\"><mc:Choice Requires=\"w\"><a v=\"1\"/>"
         "</mc:Choice><mc:Choice Requires=\"y\"><y:a v=\"2\">t</y:a></mc:Choice>"
         "<mc:Choice Requires=\"y\"><a v=\"3\"/></mc:Choice><mc:Fallback><a v=\"4\"/>"
         "</mc:Fallback></mc:AlternateContent>",
         "r@1 a@2[v=2](1) 't' / / "},
        {"no branch applies and there is no Fallback: nothing",
         "<mc:AlternateContent><mc:Choice Requires=\"w u\"><a/></mc:Choice>"
         "</mc:AlternateContent><b/>",
         "r@1 b@2 / / "},
        {"alternatives inside the branch taken",
         "<b><mc:AlternateContent><mc:Choice Requires=\"w\"><a v=\"1\"/></mc:Choice>"
         "<mc:Fallback><mc:AlternateContent xmlns:y=\"urn:x\"><mc:Choice Requires=\"y\"><a "
         "v=\"2\"/></mc:Choice>"
         "</mc:AlternateContent></mc:Fallback></mc:AlternateContent></b>",
         "r@1 b@2 a@3[v=2](1) / / / "},
        {"an ignorable element is left out with all it holds, its attributes ignored",
         "<u:e><a v=\"in\">lost</a></u:e><a v=\"out\" u:v=\"no\"/>", "r@1 a@2[v=out](1) / / "},
        {"an element of another namespace, not ignorable, stays and counts in the depth",
         "<w:e><a v=\"in\"/></w:e>", "r@1 a@3[v=in](1) / / "},
        {"Ignorable holds where it is declared, not around it",
         "<b xmlns:v=\"urn:v\" mc:Ignorable=\"v w\"><v:e><a/></v:e><w:e><a/></w:e></b>"
         "<w:e><a v=\"kept\"/></w:e>",
         "r@1 b@2 / a@3[v=kept](1) / / "},
        {"a namespace the reader understands is never ignored",
         "<b xmlns:y=\"urn:x\" mc:Ignorable=\"y\"><y:a v=\"1\"/></b>",
         "r@1 b@2 a@3[v=1](1) / / / "},
    };
    const test::TempDir dir("compat");
    for (const CompatCase& c : cases) {
        const std::string xml = ROOT_OPEN + c.body + "</r>";
        // The same path serves every case; write_edited_copy writes it again each time.
        const std::string path = dir.path("caso.zip").string();
        test::write_edited_copy(test::fixture("planejamento.xlsx"), path, {{"caso.xml", xml}});
        const ZipReader z = open_zip(path);
        Seen streamed;
        // The entry is dereferenced without a check; write_edited_copy must have added it.
        stream_entry(z, *find_entry(z, "caso.xml"), "caso", UNDERSTOOD, streamed);
        EXPECT_EQ(streamed.log, c.seen) << c.what;

        XmlDoc doc = parse_xml(xml, "caso");
        apply_compat_filter(doc.get(), UNDERSTOOD);
        Seen parsed;
        // Walking starts at depth 1, so the root logs as r@1, matching the streamed depth.
        walk(root(doc.get()), 1, parsed);
        EXPECT_EQ(parsed.log, c.seen) << c.what;
        // The tree stays sound: it serializes with the namespaces of what was moved.
        if (c.body.find("y:a") != std::string::npos) {
            EXPECT_NE(serialize(doc.get()).find("urn:x"), std::string::npos) << c.what;
        }
    }
}

}  // namespace
}  // namespace quinzenas::package
