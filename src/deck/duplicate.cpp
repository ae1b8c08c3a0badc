#include "deck/duplicate.hpp"

#include <algorithm>
#include <iterator>

namespace quinzenas::deck {

namespace {

using presentation::PartKind;
using presentation::Relation;

// Relationships whose targets any slide may share: media, other slides, layouts, masters.
constexpr Relation SHARED_RELATIONS[] = {
    Relation::picture,      Relation::audio, Relation::video,  Relation::media,
    Relation::hd_photo,     Relation::slide, Relation::layout, Relation::slide_master,
    Relation::notes_master, Relation::theme,
};
// Parts of the presentation as a whole, never copied with a slide whatever the relationship that
// reaches them.
constexpr PartKind SHARED_PARTS[] = {
    PartKind::presentation,    PartKind::slide,        PartKind::layout,
    PartKind::slide_master,    PartKind::notes_master, PartKind::handout_master,
    PartKind::notes,           PartKind::theme,        PartKind::presentation_properties,
    PartKind::view_properties, PartKind::table_styles, PartKind::comment_authors,
};
// What a copy leaves to the fortnight slide: its notes and comments.
constexpr Relation LEFT_RELATIONS[] = {Relation::notes, Relation::comments};

template <typename T, std::size_t N>
bool one_of(T value, const T (&table)[N]) {
    return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

}  // namespace

presentation::Carry copy_policy(const presentation::Related& related) {
    if (one_of(related.relation, LEFT_RELATIONS)) return presentation::Carry::leave;
    if (one_of(related.relation, SHARED_RELATIONS) || one_of(related.part, SHARED_PARTS)) {
        return presentation::Carry::share;
    }
    return presentation::Carry::own;
}

presentation::Slide duplicate_slide(presentation::Presentation& prs, std::size_t source_index) {
    return presentation::copy_slide(prs, presentation::slide_at(prs, source_index), copy_policy);
}

presentation::Slide duplicate_slide(presentation::Presentation& prs,
                                    presentation::SlideSource& source) {
    return presentation::copy_slide(prs, source, copy_policy);
}

}  // namespace quinzenas::deck
