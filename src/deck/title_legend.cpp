#include "deck/title_legend.hpp"

#include <charconv>
#include <optional>
#include <stdexcept>

#include "core/quote.hpp"
#include "deck/markup.hpp"
#include "presentation/shapes.hpp"

namespace quinzenas::deck {

namespace {

using core::Activity;
using core::ColourKey;
using core::Status;
using package::attr;
using package::children;
using package::first_child;
using package::NS_A;
using package::NS_P;
using presentation::shape_name;
using presentation::shapes;

struct LegendEntry {
    long long y;
    ColourKey key;
};

const LegendEntry LEGEND_Y_TO_KEY[] = {
    {4200000, {Activity::geo, Status::andamento}}, {4597600, {Activity::geo, Status::concluido}},
    {4993578, {Activity::sup, Status::andamento}}, {5381498, {Activity::sup, Status::concluido}},
    {5802852, {Activity::inf, Status::andamento}}, {6190772, {Activity::inf, Status::concluido}},
};
constexpr long long LEGEND_TOLERANCE = 5000;

// Fill elements of a shape's properties and of an outline; each ends with one solid fill.
const char* const SHAPE_FILLS[] = {"noFill",   "solidFill", "gradFill",
                                   "blipFill", "pattFill",  "grpFill"};
const char* const LINE_FILLS[] = {"noFill", "solidFill", "gradFill", "pattFill"};

// The y of the a:off in a shape's own a:xfrm, as written (in its group's child coordinates).
std::optional<long long> vertical_position(xmlNode* shape) {
    xmlNode* xfrm = nullptr;
    if (xmlNode* sp_pr = first_child(shape, NS_P, "spPr")) xfrm = first_child(sp_pr, NS_A, "xfrm");
    if (xmlNode* grp_pr = first_child(shape, NS_P, "grpSpPr")) {
        xfrm = first_child(grp_pr, NS_A, "xfrm");
    }
    if (!xfrm) xfrm = first_child(shape, NS_P, "xfrm");
    std::optional<std::string> y = attr(first_child(xfrm, NS_A, "off"), "y");
    long long value = 0;
    if (!y ||
        std::from_chars(y->data(), y->data() + y->size(), value).ptr != y->data() + y->size()) {
        return std::nullopt;
    }
    return value;
}

const ColourKey* legend_key(long long y) {
    for (const LegendEntry& e : LEGEND_Y_TO_KEY) {
        // Compared without subtracting, which could overflow for a y near the limits.
        if (y > e.y - LEGEND_TOLERANCE && y < e.y + LEGEND_TOLERANCE) return &e.key;
    }
    return nullptr;
}

void remove_fills(xmlNode* parent, const char* const* kinds, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        for (xmlNode* f : children(parent, NS_A, kinds[i])) package::remove_node(f);
    }
}

// Where a shape of the template's fortnight slide lies, for messages: " no grupo 'Legenda' da
// parte ppt/slides/slide2.xml do modelo (o slide de quinzena)".
std::string in_slide(const presentation::Slide& slide, xmlNode* group = nullptr) {
    return (group ? " no grupo '" + shape_name(group) + "'" : std::string()) + " da parte " +
           slide.part.str() + " do modelo (o slide de quinzena)";
}

// The first top-level group that holds a shape named "CaixaDeTexto 5", which the title is not.
xmlNode* group_holding_title(const presentation::Slide& slide) {
    for (xmlNode* group : shapes(presentation::shape_tree(slide))) {
        if (!package::is(group, NS_P, "grpSp")) continue;
        for (xmlNode* child : shapes(group)) {
            if (shape_name(child) == "CaixaDeTexto 5") return group;
        }
    }
    return nullptr;
}

void recolour(xmlNode* shape, const ColourKey& key, const inputs::ColourTables& tables,
              const std::string& where) {
    const std::string name = shape_name(shape);
    xmlNode* sp_pr = first_child(shape, NS_P, "spPr");
    xmlNode* ln = first_child(sp_pr, NS_A, "ln");
    if (!ln) {
        throw std::runtime_error("retangulo da legenda " + core::quote(name, '\'') +
                                 " sem contorno (a:ln)" + where);
    }
    remove_fills(sp_pr, SHAPE_FILLS, std::size(SHAPE_FILLS));
    package::insert_before(ln, package::parse_fragment_for(
                                   shape, solid_fill_xml(tables.color_hex.at(key), ALPHA_LEGEND)));
    remove_fills(ln, LINE_FILLS, std::size(LINE_FILLS));
    package::prepend_child(
        ln, package::parse_fragment_for(
                shape, "<a:solidFill xmlns:a=\"" + std::string(NS_A) + "\"><a:srgbClr val=\"" +
                           tables.border_hex.at(key) + "\"/></a:solidFill>"));
}

}  // namespace

void set_quinzena_title(const presentation::Slide& slide, const schedule::Period& period) {
    xmlNode* box = nullptr;
    for (xmlNode* s : shapes(presentation::shape_tree(slide))) {
        if (shape_name(s) == "CaixaDeTexto 5") {
            box = s;
            break;
        }
    }
    if (!box) {
        std::string text = "titulo (CaixaDeTexto 5) nao encontrado no slide-modelo: nenhuma forma" +
                           in_slide(slide) + " se chama \"CaixaDeTexto 5\" fora de grupos";
        if (xmlNode* group = group_holding_title(slide)) {
            text += " (ha uma dentro do grupo " + core::quote(shape_name(group), '\'') +
                    ", que nao conta)";
        }
        throw std::runtime_error(text);
    }
    xmlNode* paragraph = first_child(first_child(box, NS_P, "txBody"), NS_A, "p");
    std::vector<xmlNode*> runs = children(paragraph, NS_A, "r");
    if (runs.empty()) {
        throw std::runtime_error(
            "titulo (CaixaDeTexto 5) sem texto no primeiro paragrafo: a forma 'CaixaDeTexto 5'" +
            in_slide(slide) + " precisa de um trecho de texto no primeiro paragrafo");
    }
    package::set_text(package::ensure_child(runs.back(), NS_A, "t"),
                      "Quinzena " + schedule::describe_period(period));
}

void update_legend_colors(const presentation::Slide& slide, const inputs::ColourTables& tables) {
    for (xmlNode* group : shapes(presentation::shape_tree(slide))) {
        if (!package::is(group, NS_P, "grpSp")) continue;
        for (xmlNode* child : shapes(group)) {
            if (shape_name(child).rfind("Rounded", 0) != 0) continue;
            std::optional<long long> y = vertical_position(child);
            const ColourKey* key = y ? legend_key(*y) : nullptr;
            if (!key) continue;
            if (!first_child(child, NS_P, "spPr")) {
                throw std::runtime_error(
                    "retangulo da legenda " + core::quote(shape_name(child), '\'') +
                    " sem propriedades de forma (p:spPr)" + in_slide(slide, group));
            }
            recolour(child, *key, tables, in_slide(slide, group));
        }
    }
}

}  // namespace quinzenas::deck
