/*
 * Builds the grid check slide: a copy of the fortnight slide titled CHECK_TITLE. Each picture gets
 * a line and a numbered label for every column and row its crop shows, and the foot lists the ones
 * the crop hides. check_drawing gathers lines, labels and foot text in EMU through draw_picture.
 * add_check_slide takes one shape id per line and label, plus one for the foot, from the kit.
 * finish_slide then writes the shapes through append_drawing, in the order lines, labels, foot,
 * and the ids are handed out in that same order.
 */
#include "deck/check_slide.hpp"

#include <algorithm>
#include <cmath>

#include "deck/duplicate.hpp"
#include "deck/title_legend.hpp"
#include "inputs/site_plan.hpp"
#include "schedule/crop.hpp"

namespace quinzenas::deck {

namespace {

using presentation::TextAlign;
using presentation::TextAnchor;

// Labels: bold, 10 points, a digit about 80,000 EMU wide; boxes a line high, this far from the
// picture.
constexpr long long LABEL_SIZE = 1000;
constexpr long long CHAR_EMU = 80000;
constexpr long long LABEL_H = 190000;
constexpr long long LABEL_W = 800000;
constexpr long long GAP = 25000;
// Room a row label needs at the picture's left; with less, it goes inside the picture.
constexpr long long ROW_LABEL_ROOM = 100000;
// The lines, 1 point wide.
constexpr long long LINE_W = 12700;
// The foot: a box along the bottom edge, a line of text each paragraph.
constexpr long long FOOT_SIZE = 1000;
constexpr long long FOOT_LINE = 170000;
constexpr long long FOOT_CHAR_EMU = 75000;
constexpr long long FOOT_MARGIN = 100000;

// Plan positions come as doubles; shapes take whole EMU, rounded to nearest.
long long emu(double v) { return std::llround(v); }

void draw_picture(CheckDrawing& d, const schedule::PlanImage& img, std::size_t index) {
    const long long top = emu(img.at.off.y);
    const long long left = emu(img.at.off.x);
    const long long height = emu(img.at.ext.h);
    const long long width = emu(img.at.ext.w);
    std::vector<std::string> hidden_cols, hidden_rows;

    // Column labels touch when the widest is wider than the columns' spacing on the slide.
    const long long last_col = img.first_col + static_cast<long long>(img.cols.size()) - 1;
    // The widest label is the last column's number: column 120 gives 3 * CHAR_EMU = 240000 EMU.
    const long long widest = static_cast<long long>(std::to_string(last_col).size()) * CHAR_EMU;
    // Columns closer on the slide (col_step scaled by sx) than the widest label plus GAP get
    // staggered: odd columns move a row further out so neighbouring labels do not overlap.
    const bool stagger = static_cast<double>(widest + GAP) > img.col_step * img.sx;
    // Labels go above the picture when their one or two rows fit below the slide's top edge;
    // otherwise they go inside, under the picture's top edge. With top 300000 and staggering,
    // 25000 + 380000 does not fit.
    const bool room_above = top - GAP - (stagger ? 2 : 1) * LABEL_H >= 0;
    for (std::size_t c = 0; c < img.cols.size(); ++c) {
        const std::string number = std::to_string(img.first_col + static_cast<long long>(c));
        // A column outside the crop gets no line or label, only a mention in the foot.
        if (!schedule::shows_x(img, img.cols[c])) {
            hidden_cols.push_back(number + " (fora do recorte)");
            continue;
        }
        const long long x = emu(schedule::to_emu(img, img.cols[c], 0).x);
        d.lines.push_back({"Conferencia coluna " + number, x, top, 0, height});
        const long long raise = stagger && c % 2 == 1 ? LABEL_H : 0;
        // Above the picture, raise moves odd labels further up; inside it, further down.
        const long long y = room_above ? top - GAP - LABEL_H - raise : top + GAP + raise;
        d.labels.push_back({"Conferencia rotulo coluna " + number, number, x - LABEL_W / 2, y,
                            LABEL_W, LABEL_H, TextAlign::centre,
                            room_above ? TextAnchor::bottom : TextAnchor::top});
    }
    const bool room_left = left - GAP >= ROW_LABEL_ROOM;
    for (const auto& [label, py] : img.rows) {
        if (!schedule::shows_y(img, py)) {
            hidden_rows.push_back(label + " (fora do recorte)");
            continue;
        }
        const long long y = emu(schedule::to_emu(img, 0, py).y);
        d.lines.push_back({"Conferencia linha " + label, left, y, width, 0});
        // Outside the picture, the row label is right-aligned, ending GAP left of it, and its box
        // is clamped at the slide's left edge; otherwise it is left-aligned inside the picture.
        const long long x0 = room_left ? std::max(0LL, left - GAP - LABEL_W) : left + GAP;
        const long long x1 = room_left ? left - GAP : left + GAP + LABEL_W;
        d.labels.push_back({"Conferencia rotulo linha " + label, label, x0, y - LABEL_H / 2,
                            x1 - x0, LABEL_H, room_left ? TextAlign::right : TextAlign::left,
                            TextAnchor::middle});
    }
    // A picture whose columns and rows all show adds nothing to the foot.
    if (hidden_cols.empty() && hidden_rows.empty()) return;
    std::string line =
        "Imagem " + img.key + " ('" + inputs::picture_key(index) + "'), escondidas pelo corte:";
    const auto list = [&](const char* what, const std::vector<std::string>& items) {
        if (items.empty()) return;
        line += std::string(" ") + what;
        for (std::size_t i = 0; i < items.size(); ++i) line += (i ? ", " : " ") + items[i];
        line += ";";
    };
    list("colunas", hidden_cols);
    list("linhas", hidden_rows);
    // Swaps the last ";" for the period: "...: colunas 7 (fora do recorte); linhas B (fora do
    // recorte)."
    line.pop_back();
    d.foot.push_back(line + ".");
}

// The drawing with its shape ids, for the slide's writer.
struct IdentifiedDrawing {
    CheckDrawing drawing;
    // Runs of ids from take_ids, used up in order by next_id.
    std::vector<presentation::IdRun> ids;
    // The slide's size, which places and sizes the foot box.
    presentation::SlideSize slide;
};

void append_drawing(std::string& out, const IdentifiedDrawing& what) {
    std::size_t run = 0;
    long long id = 0, left = 0;
    // next_id moves from run to run when one is used up; ids.at throws std::out_of_range if there
    // are fewer ids than shapes.
    const auto next_id = [&] {
        if (left == 0) {
            id = what.ids.at(run).first;
            left = what.ids.at(run).count;
            ++run;
        }
        --left;
        return id++;
    };
    for (const CheckLine& l : what.drawing.lines) {
        presentation::append_line(out,
                                  {next_id(), l.name, l.x, l.y, l.cx, l.cy, CHECK_RGB, LINE_W});
    }
    for (const CheckLabel& l : what.drawing.labels) {
        presentation::append_text_box(out, {next_id(),
                                            l.name,
                                            l.x,
                                            l.y,
                                            l.cx,
                                            l.cy,
                                            {l.text},
                                            l.align,
                                            l.anchor,
                                            CHECK_RGB,
                                            LABEL_SIZE});
    }
    // A paragraph takes as many lines as its characters fill the box's width.
    const long long width = std::max(FOOT_MARGIN, what.slide.cx - 2 * FOOT_MARGIN);
    long long lines = 0;
    for (const std::string& p : what.drawing.foot) {
        // A paragraph takes one line, plus one for each full box width its bytes fill at
        // FOOT_CHAR_EMU each: 150 bytes in a 10,000,000-EMU box give 1 + 11,250,000 / 10,000,000 =
        // 2 lines.
        lines += 1 + static_cast<long long>(p.size()) * FOOT_CHAR_EMU / width;
    }
    const long long height = lines * FOOT_LINE;
    // The foot box ends FOOT_MARGIN / 2 above the slide's bottom and grows upward with its line
    // count; its top is clamped at 0.
    presentation::append_text_box(
        out,
        {next_id(), "Conferencia rodape", FOOT_MARGIN,
         std::max(0LL, what.slide.cy - FOOT_MARGIN / 2 - height), width, height, what.drawing.foot,
         TextAlign::left, TextAnchor::bottom, CHECK_RGB, FOOT_SIZE, "FFFFFF", 80000, true});
}

}  // namespace

CheckDrawing check_drawing(const schedule::Plan& plan) {
    CheckDrawing d;
    // The instruction paragraph always comes first, so the foot is never empty.
    d.foot.emplace_back(
        "Conferencia da planta: as colunas e linhas de \"planta\" no JSON de cores. Com a grade "
        "certa, tire \"conferir\".");
    for (std::size_t i = 0; i < plan.images.size(); ++i) draw_picture(d, plan.images[i], i);
    return d;
}

void add_check_slide(presentation::Presentation& prs, presentation::SlideSource& source,
                     const schedule::Plan& plan, OverlayKit& kit) {
    const presentation::Slide slide = duplicate_slide(prs, source);
    set_title(slide, CHECK_TITLE);
    IdentifiedDrawing what{check_drawing(plan), {}, presentation::slide_size(prs)};
    // One id for each line and label, plus one for the foot box, the same shapes append_drawing
    // writes.
    const std::size_t shapes = what.drawing.lines.size() + what.drawing.labels.size() + 1;
    what.ids = take_ids(kit, static_cast<long long>(shapes));
    // The writer owns the drawing, which is moved into it, so it does not depend on this
    // function's locals.
    presentation::finish_slide(
        prs, slide, [what = std::move(what)](std::string& out) { append_drawing(out, what); });
}

}  // namespace quinzenas::deck
