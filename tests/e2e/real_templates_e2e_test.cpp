// Whole runs on templates whose fortnight slide carries what desktop presentation programs put
// on slides: charts, SmartArt, embedded objects, media, ink, comments, tags, sections. Every
// copy of the fortnight slide must own copies of the parts that belong to one slide and share
// only media and the parts of the presentation as a whole.
#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "check/package_check.hpp"
#include "e2e/harness.hpp"
#include "package/package.hpp"
#include "presentation/presentation.hpp"
#include "presentation/shape_tree.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::test {

using namespace quinzenas::package;
using namespace quinzenas::presentation;
namespace {

namespace fs = std::filesystem;

// The templates, each with its number of slides.
struct Template {
    const char* file;
    std::size_t slides;
};

const Template TEMPLATES[] = {
    {"real/grafico.pptx", 3},
    {"real/grafico_tema.pptx", 3},
    {"real/marcas.pptx", 3},
    {"real/smartart.pptx", 3},
    {"real/smartart_secoes.pptx", 3},
    {"real/ole_pacote_secoes.pptx", 3},
    {"real/ole_documentos.pptx", 3},
    {"real/comentarios_ole.pptx", 3},
    {"real/audio.pptx", 3},
    {"real/video.pptx", 3},
    {"real/tinta.pptx", 3},
    {"real/fundo_imagem_animacao.pptx", 3},
    {"real/fundo_gradiente_cores.pptx", 3},
    {"real/fundo_solido_transicao.pptx", 3},
    {"real/animacoes_trajetorias.pptx", 3},
    {"real/oculto.pptx", 3},
    {"modelo_slide_proprio.pptx", 3},
    {"modelo_oculto_som.pptx", 3},
    {"modelo_secoes.pptx", 5},
    {"modelo_comentarios_marcas.pptx", 3},
    {"modelo_ids_altos.pptx", 3},
};

void PrintTo(const Template& t, std::ostream* os) { *os << t.file; }

constexpr const char* NS_P14 = "http://schemas.microsoft.com/office/powerpoint/2010/main";
constexpr const char* NS_P188 = "http://schemas.microsoft.com/office/powerpoint/2018/8/main";
constexpr const char* TITLE_NAME = "CaixaDeTexto 5";
constexpr const char* LEGEND_NAME = "Legenda";

void put_inputs(const Workdir& w, const fs::path& deck) {
    w.copy_in(example_file("cores.json"), "cores.json");
    w.copy_in(example_file("planejamento.xlsx"), "planejamento.xlsx");
    w.copy_in(deck, "modelo.pptx");
}

std::size_t periods_in(const std::string& out) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(out, m, std::regex("Quinzenas: (\\d+)\n")));
    return m.empty() ? 0 : std::stoul(m[1]);
}

std::string last_segment(const std::string& type) { return type.substr(type.rfind('/') + 1); }

// ------------------------------------------------------------------------------------------
// What a slide's shapes refer to, told apart by content rather than by part names and
// relationship ids, so that a copy compares equal to its source when it refers to parts with the
// same content through relationships of the same types.

struct Contents {
    Package& pkg;
    std::map<std::string, std::string> memo;  // part -> its label
};

std::string part_label(Contents& c, const PartName& part);

std::string hex_hash(const std::string& s) {
    std::ostringstream o;
    o << std::hex << std::hash<std::string>{}(s);
    return o.str();
}

// The target of relationship `id` of `source`: media and presentation-wide parts by name (they
// are shared), every other part by its content.
std::string reference_label(Contents& c, const PartName& source, const std::string& id) {
    const std::optional<Relationship> r = c.pkg.find_relationship_by_id(source, id);
    if (!r) return "(sem relacao " + id + ")";
    const std::string type = last_segment(r->type);
    if (r->external) return type + " " + r->target;
    static const std::set<std::string> BY_NAME = {
        "image",       "media",       "audio",       "video",      "hdphoto", "slide",
        "slideLayout", "slideMaster", "notesMaster", "notesSlide", "theme"};
    if (BY_NAME.count(type)) return type + " " + r->target_part.str();
    return type + " #" + part_label(c, r->target_part);
}

// Replaces, in the subtree of `n`, every attribute that names a relationship of `source` by the
// label of its target. The relId of a SmartArt data part names a relationship of its slide, not
// of the part; its value is left out here (the package checker checks what it names).
void label_references(Contents& c, const PartName& source, xmlNode* n) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        for (xmlAttr* a = n->properties; a; a = a->next) {
            const std::string name = reinterpret_cast<const char*>(a->name);
            const bool in_r = a->ns && xmlStrEqual(a->ns->href, BAD_CAST NS_R);
            if (!in_r && name != "relId" && name != "relid") continue;
            xmlChar* raw = xmlNodeGetContent(reinterpret_cast<xmlNode*>(a));
            const std::string value = raw ? reinterpret_cast<const char*>(raw) : "";
            xmlFree(raw);
            std::string label;
            if (name == "relId" && xmlStrEqual(n->name, BAD_CAST "dataModelExt")) {
                label = "(desenho do diagrama)";
            } else if (!value.empty()) {
                label = reference_label(c, source, value);
            }
            xmlNodeSetContent(reinterpret_cast<xmlNode*>(a), BAD_CAST label.c_str());
        }
        label_references(c, source, n->children);
    }
}

bool is_xml_type(const std::string& type) {
    return type == "application/xml" || type.ends_with("+xml");
}

std::string part_bytes(Package& pkg, const PartName& part) { return pkg.read_part(part); }

// Markup as text with every name given by its namespace and local name, so that where the
// namespaces are declared and which prefixes they have makes no difference.
void append_canonical(std::string& out, const xmlNode* n) {
    for (; n; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            out += reinterpret_cast<const char*>(n->content);
            continue;
        }
        if (n->type != XML_ELEMENT_NODE) continue;
        const std::string name = std::string("{") +
                                 (n->ns ? reinterpret_cast<const char*>(n->ns->href) : "") + "}" +
                                 reinterpret_cast<const char*>(n->name);
        out += "<" + name;
        std::set<std::string> attrs;
        for (const xmlAttr* a = n->properties; a; a = a->next) {
            xmlChar* v = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
            attrs.insert(std::string(" {") +
                         (a->ns ? reinterpret_cast<const char*>(a->ns->href) : "") + "}" +
                         reinterpret_cast<const char*>(a->name) + "=\"" +
                         (v ? reinterpret_cast<const char*>(v) : "") + "\"");
            xmlFree(v);
        }
        for (const std::string& a : attrs) out += a;
        out += ">";
        append_canonical(out, n->children);
        out += "</" + name + ">";
    }
}

std::string node_text(const xmlNode* n) {
    std::string out;
    if (!n) return out;
    const xmlNode* next = n->next;
    const_cast<xmlNode*>(n)->next = nullptr;  // this node alone
    append_canonical(out, n);
    const_cast<xmlNode*>(n)->next = const_cast<xmlNode*>(next);
    return out;
}

// A part's label: a hash of its content type, its content with references labelled, and the
// labels of all its relationships (a chart's style and colour parts are related, not referred
// to).
std::string part_label(Contents& c, const PartName& part) {
    if (auto it = c.memo.find(part.str()); it != c.memo.end()) return it->second;
    c.memo[part.str()] = "(ciclo)";
    const std::string type = c.pkg.content_type(part);
    std::string text = type + "\n";
    if (is_xml_type(type)) {
        XmlDoc doc = parse_xml(part_bytes(c.pkg, part), part.str());
        label_references(c, part, xmlDocGetRootElement(doc.get()));
        text += node_text(xmlDocGetRootElement(doc.get()));
    } else {
        text += part_bytes(c.pkg, part);
    }
    std::multiset<std::string> related;
    for (const Relationship& r : c.pkg.relationships(part).all()) {
        related.insert(reference_label(c, part, r.id));
    }
    for (const std::string& r : related) text += "\n" + r;
    return c.memo[part.str()] = hex_hash(text);
}

// What the shape tree of a slide holds besides its own properties: the shapes, and the
// mc:AlternateContent elements that hold shapes (ink, for one).
std::vector<xmlNode*> tree_content(const Slide& s) {
    std::vector<xmlNode*> out;
    for (xmlNode* c : element_children(shape_tree(s))) {
        if (!is(c, NS_P, "nvGrpSpPr") && !is(c, NS_P, "grpSpPr") && !is(c, NS_P, "extLst")) {
            out.push_back(c);
        }
    }
    return out;
}

// The first `count` elements of a slide's shape tree with their references labelled; the title
// box and the legend, which the run rewrites, are left out. The slide's own tags
// (p:custDataLst) come last.
std::vector<std::string> labelled_content(Contents& c, const Slide& s, std::size_t count) {
    std::vector<std::string> out;
    const std::vector<xmlNode*> list = tree_content(s);
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        const std::string name = shape_name(list[i]);
        if (name == TITLE_NAME || name == LEGEND_NAME) continue;
        XmlNode copy(xmlDocCopyNode(list[i], s.doc, 1));
        label_references(c, s.part, copy.get());
        out.push_back(node_text(copy.get()));
    }
    if (xmlNode* tags = first_child(first_child(root(s.doc), NS_P, "cSld"), NS_P, "custDataLst")) {
        XmlNode copy(xmlDocCopyNode(tags, s.doc, 1));
        label_references(c, s.part, copy.get());
        out.push_back(node_text(copy.get()));
    }
    return out;
}

// Everything of a slide but its shapes, with references labelled: the attributes of p:sld, the
// name and background of p:cSld, the shape tree's own properties and extensions, the colour-map
// override, the transition, the timing, the tags and the extensions. The slide's creation id,
// which no copy takes, is left out, and so is the reference to threaded comments, which stay with
// the fortnight slide.
std::string slide_level_markup(Contents& c, const Slide& s) {
    XmlNode copy(xmlDocCopyNode(root(s.doc), s.doc, 1));
    xmlNode* c_sld = first_child(copy.get(), NS_P, "cSld");
    xmlNode* tree = first_child(c_sld, NS_P, "spTree");
    for (xmlNode* n : element_children(tree)) {
        if (!is(n, NS_P, "nvGrpSpPr") && !is(n, NS_P, "grpSpPr") && !is(n, NS_P, "extLst")) {
            remove_node(n);
        }
    }
    for (xmlNode* list : {first_child(copy.get(), NS_P, "extLst"),
                          first_child(c_sld, NS_P, "extLst"), first_child(tree, NS_P, "extLst")}) {
        for (xmlNode* ext : children(list, NS_P, "ext")) {
            if (first_child(ext, NS_P14, "creationId") || first_child(ext, NS_P188, "commentRel")) {
                remove_node(ext);
            }
        }
        if (list && element_children(list).empty()) remove_node(list);
    }
    label_references(c, s.part, copy.get());
    return node_text(copy.get());
}

std::set<std::string> relationship_types(Presentation& prs, const Slide& s) {
    std::set<std::string> out;
    for (const Relationship& r : prs.pkg->relationships(s.part).all()) {
        out.insert(last_segment(r.type));
    }
    return out;
}

// ------------------------------------------------------------------------------------------
// Shape ids

long long highest_shape_id(xmlNode* n) {
    long long best = 0;
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (xmlStrEqual(n->name, BAD_CAST "cNvPr")) {
            best = std::max(best, std::stoll(attr(n, "id").value_or("0")));
        }
        best = std::max(best, highest_shape_id(n->children));
    }
    return best;
}

// Overlay ids of a slide in document order (overlays are the rounded rectangles named after
// their activity and id).
std::vector<long long> overlay_ids(const Slide& s) {
    std::vector<long long> out;
    const std::regex overlay("(Estaqueamento|Infraestrutura|Superestrutura) (\\d+)");
    for (xmlNode* shape : shapes(shape_tree(s))) {
        std::smatch m;
        const std::string name = shape_name(shape);
        if (std::regex_match(name, m, overlay)) out.push_back(std::stoll(m[2]));
    }
    return out;
}

// ------------------------------------------------------------------------------------------

class RealTemplateRun : public testing::TestWithParam<Template> {};

TEST_P(RealTemplateRun, CopiesOwnTheirPartsAndTheDeckIsClean) {
    const Template& t = GetParam();
    Workdir w;
    put_inputs(w, fixture(t.file));
    const RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string out = w.path("modelo_ATUALIZADO.pptx").string();
    expect_clean_package(out);

    const std::size_t periods = periods_in(r.out);
    ASSERT_GE(periods, 3u);
    Presentation source = open_presentation(fixture(t.file).string());
    Presentation prs = open_presentation(out);
    ASSERT_EQ(slide_id_entries(prs).size(), t.slides + periods - 1);

    // Slide 2 keeps what it had, and each copy has the same: shapes that refer to parts of the
    // same content, the same media parts, their own copies of everything else.
    Contents template_parts{*source.pkg, {}};
    Contents output_parts{*prs.pkg, {}};
    const Slide template_slide = slide_at(source, 1);
    const std::size_t own = tree_content(template_slide).size();
    const std::vector<std::string> expected = labelled_content(template_parts, template_slide, own);
    const Slide fortnight = slide_at(prs, 1);
    EXPECT_EQ(labelled_content(output_parts, fortnight, own), expected);
    const std::set<std::string> slide2_types = relationship_types(prs, fortnight);
    const std::string slide2_level = slide_level_markup(output_parts, fortnight);

    std::vector<Slide> fortnight_slides{fortnight};
    for (std::size_t k = 0; k + 1 < periods; ++k) {
        const Slide copy = slide_at(prs, t.slides - 1 + k);
        SCOPED_TRACE("copia " + std::to_string(k + 1) + ": " + copy.part.str());
        fortnight_slides.push_back(copy);
        EXPECT_EQ(labelled_content(output_parts, copy, own), expected);
        EXPECT_EQ(slide_level_markup(output_parts, copy), slide2_level);
        // No notes and no comments travel with a copy; everything else does.
        std::set<std::string> want = slide2_types;
        want.erase("notesSlide");
        want.erase("comments");
        EXPECT_EQ(relationship_types(prs, copy), want);
    }

    // Overlay ids run on from one above the highest shape id of slide 2, and at least 9001.
    long long next = std::max(9000LL, highest_shape_id(shape_tree(template_slide)->children)) + 1;
    std::size_t drawn = 0;
    for (const Slide& s : fortnight_slides) {
        for (long long id : overlay_ids(s)) {
            EXPECT_EQ(id, next) << s.part;
            next = id + 1;
            ++drawn;
        }
    }
    EXPECT_GT(drawn, 0u);
}

INSTANTIATE_TEST_SUITE_P(Templates, RealTemplateRun, testing::ValuesIn(TEMPLATES),
                         [](const testing::TestParamInfo<Template>& param) {
                             std::string name = fs::path(param.param.file).stem().string();
                             std::erase(name, '_');
                             return name;
                         });

// The fortnight slide holds the largest shape id, so overlays take ids from the gaps below its
// own; one of those ids is taken by an ink content part, written only on its p14:cNvPr: no
// overlay gets it (the package checker fails on a repeated shape id).
TEST(RealTemplateRun, OverlayIdsBelowTheLargestSkipTheInkId) {
    Workdir w;
    put_inputs(w, fixture("modelo_tinta_ids_altos.pptx"));
    const RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string out = w.path("modelo_ATUALIZADO.pptx").string();
    expect_clean_package(out);
    Presentation prs = open_presentation(out);
    std::set<long long> ids;
    for (std::size_t i = 1; i + 1 < slide_id_entries(prs).size(); ++i) {
        for (long long id : overlay_ids(slide_at(prs, i))) {
            EXPECT_NE(id, 21) << "a tinta tem o id 21";
            EXPECT_TRUE(ids.insert(id).second) << id;
        }
    }
    EXPECT_GT(ids.size(), 2u);
    EXPECT_EQ(*ids.begin(), 4);
}

// ------------------------------------------------------------------------------------------
// Sections

// The sections of a deck, each as its name and the positions (0-based) of its slides.
using Sections = std::vector<std::pair<std::string, std::vector<std::size_t>>>;

Sections sections_of(Presentation& prs) {
    std::map<std::string, std::size_t> position;
    const std::vector<xmlNode*> entries = slide_id_entries(prs);
    for (std::size_t i = 0; i < entries.size(); ++i) position[*attr(entries[i], "id")] = i;
    Sections out;
    std::function<xmlNode*(xmlNode*)> find = [&](xmlNode* n) -> xmlNode* {
        for (; n; n = n->next) {
            if (is(n, NS_P14, "sectionLst")) return n;
            if (xmlNode* f = find(n->children)) return f;
        }
        return nullptr;
    };
    xmlNode* list = find(root(prs.pkg->edit_part(prs.part)));
    for (xmlNode* section : children(list, NS_P14, "section")) {
        std::vector<std::size_t> slides;
        for (xmlNode* e : children(first_child(section, NS_P14, "sldIdLst"), NS_P14, "sldId")) {
            auto it = position.find(attr(e, "id").value_or(""));
            slides.push_back(it == position.end() ? 9999 : it->second);
        }
        out.emplace_back(attr(section, "name").value_or(""), slides);
    }
    return out;
}

std::vector<std::size_t> range(std::size_t first, std::size_t count) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(first + i);
    return out;
}

// A template slide that began its section begins it again; every other slide, the copies
// included, joins the section begun last; an empty section stays after the one it followed.
TEST(RealTemplateRun, SectionsFollowTheSlides) {
    {
        // Capa: cover; Quinzenas: slide 2; Vazia: none; Encerramento: closing; Anexos: the two
        // extra slides. The copies come after the extras, the closing slide last.
        Workdir w;
        put_inputs(w, fixture("modelo_secoes.pptx"));
        const RunResult r = run_program(w);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const std::size_t p = periods_in(r.out);
        Presentation prs = open_presentation(w.path("modelo_ATUALIZADO.pptx").string());
        const Sections want = {{"Capa", {0}},
                               {"Quinzenas", {1}},
                               {"Vazia", {}},
                               {"Anexos", range(2, 2 + p - 1)},
                               {"Encerramento", {p + 3}}};
        EXPECT_EQ(sections_of(prs), want);
    }
    {
        // A real deck: four sections, its only slide in the third; the cover went into the
        // first and the closing slide into the fourth.
        Workdir w;
        put_inputs(w, fixture("real/ole_pacote_secoes.pptx"));
        const RunResult r = run_program(w);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const std::size_t p = periods_in(r.out);
        Presentation prs = open_presentation(w.path("modelo_ATUALIZADO.pptx").string());
        const Sections got = sections_of(prs);
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got[0].second, std::vector<std::size_t>{0});
        EXPECT_TRUE(got[1].second.empty());
        EXPECT_EQ(got[2].second, range(1, p));
        EXPECT_EQ(got[3].second, std::vector<std::size_t>{p + 1});
    }
}

// ------------------------------------------------------------------------------------------
// The example

// Entries of the example's output as the program wrote them before templates could carry more
// than pictures: "crc32 size name" per line. Rewrite with
//   python3 -c "import zipfile; [print('%08x %d %s' % (i.CRC, i.file_size, i.filename))
//               for i in zipfile.ZipFile('modelo_ATUALIZADO.pptx').infolist()]"
// only when the output is meant to change.
std::map<std::string, std::string> listing(const fs::path& pptx) {
    std::map<std::string, std::string> out;
    int error = 0;
    zip_t* z = zip_open(pptx.c_str(), ZIP_RDONLY, &error);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
        char line[64];
        std::snprintf(line, sizeof line, "%08x %llu", st.crc,
                      static_cast<unsigned long long>(st.size));
        out[st.name] = line;
    }
    zip_discard(z);
    return out;
}

TEST(RealTemplateRun, ExampleOutputChangesOnlyInTheSlideCount) {
    Workdir w;
    put_inputs(w, example_file("modelo.pptx"));
    const RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::map<std::string, std::string> want;
    std::ifstream golden(fixture("saida_exemplo.txt"));
    for (std::string crc, size, name; golden >> crc >> size >> name;) want[name] = crc + " " + size;
    ASSERT_FALSE(want.empty());
    std::map<std::string, std::string> got = listing(w.path("modelo_ATUALIZADO.pptx"));
    ASSERT_TRUE(got.count("docProps/app.xml"));
    want.erase("docProps/app.xml");
    got.erase("docProps/app.xml");
    EXPECT_EQ(got, want);

    const std::string app = entry_text(w.path("modelo_ATUALIZADO.pptx"), "docProps/app.xml");
    EXPECT_NE(app.find("<Slides>" + std::to_string(periods_in(r.out) + 2) + "</Slides>"),
              std::string::npos)
        << app;
}

// ------------------------------------------------------------------------------------------

TEST(RealTemplateRun, LibreOfficeOpensEveryDeck) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    Workdir w;
    const fs::path decks = w.dir.parent_path() / "decks";
    fs::create_directories(decks);
    std::map<std::string, std::size_t> slides;  // output file name -> slides
    std::string files;
    for (const Template& t : TEMPLATES) {
        Workdir run;
        put_inputs(run, fixture(t.file));
        const RunResult r = run_program(run);
        ASSERT_EQ(r.status, 0) << t.file << r.out << r.err;
        std::string name = fs::path(t.file).stem().string() + ".pptx";
        fs::copy_file(run.path("modelo_ATUALIZADO.pptx"), decks / name);
        // A hidden fortnight slide gives hidden copies, and hidden slides are not exported.
        Presentation source = open_presentation(fixture(t.file).string());
        const bool hidden = attr(root(slide_at(source, 1).doc), "show") == "0";
        slides[name] = t.slides + periods_in(r.out) - 1 - (hidden ? periods_in(r.out) : 0);
        files += " '" + (decks / name).string() + "'";
    }
    const fs::path pdf_dir = w.dir.parent_path() / "pdf";
    const std::string cmd = "cd '" + w.dir.parent_path().string() +
                            "' && HOME=. soffice --headless -env:UserInstallation=file://" +
                            (w.dir.parent_path() / "lo").string() + " --convert-to pdf --outdir '" +
                            pdf_dir.string() + "'" + files + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::regex page("/Type\\s*/Page[^s]");
    for (const auto& [name, count] : slides) {
        const std::string pdf = read_file(pdf_dir / (fs::path(name).stem().string() + ".pdf"));
        EXPECT_FALSE(pdf.empty()) << name;
        std::size_t pages = 0;
        for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), page);
             it != std::sregex_iterator(); ++it) {
            ++pages;
        }
        EXPECT_EQ(pages, count) << name;
    }
}

}  // namespace
}  // namespace quinzenas::test
