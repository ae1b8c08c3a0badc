#include "deck/duplicate.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace quinzenas::deck {

namespace {

// Relationship types (their kind) whose targets any slide may share: media, other slides,
// layouts, masters.
constexpr std::string_view SHARED_KINDS[] = {"image",       "audio", "video",       "media",
                                             "hdphoto",     "slide", "slideLayout", "slideMaster",
                                             "notesMaster", "theme"};
// Parts of the presentation as a whole, never copied with a slide whatever the type of the
// relationship that reaches them.
constexpr std::string_view SHARED_CONTENT_TYPES[] = {
    "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.template.main+xml",
    "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml",
    "application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml",
    "application/vnd.ms-powerpoint.template.macroEnabled.main+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.slide+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.notesMaster+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.handoutMaster+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml",
    "application/vnd.openxmlformats-officedocument.theme+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.presProps+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.viewProps+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.tableStyles+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.commentAuthors+xml",
};
// What a copy leaves to the fortnight slide: its notes and comments (legacy and threaded alike
// end in "comments").
constexpr std::string_view LEFT_KINDS[] = {"notesSlide", "comments"};

template <std::size_t N>
bool one_of(std::string_view value, const std::string_view (&table)[N]) {
    return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

}  // namespace

presentation::Carry copy_policy(const package::Relationship& r, const std::string& target_type) {
    const std::string_view kind = package::type_kind(r.type);
    if (one_of(kind, LEFT_KINDS)) return presentation::Carry::leave;
    if (one_of(kind, SHARED_KINDS) || one_of(target_type, SHARED_CONTENT_TYPES)) {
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
