#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace quinzenas::package {

// The package's words: the namespaces of its own two kinds of part, and the kinds of
// relationship and the content types this program writes, compares or tells apart, each with its
// URI. No other file spells one of them.

inline constexpr const char* NS_CONTENT_TYPES =
    "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr const char* NS_RELATIONSHIPS =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// The common beginning of the relationship types of the standard, in their transitional and in
// their strict form.
inline constexpr std::string_view TRANSITIONAL_TYPES =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
inline constexpr std::string_view STRICT_TYPES =
    "http://purl.oclc.org/ooxml/officeDocument/relationships/";

enum class RelationshipKind {
    office_document,
    extended_properties,
    slide,
    slide_layout,
    slide_master,
    notes_slide,
    notes_master,
    theme,
    image,
    audio,
    video,
    media,
    hd_photo,
    comments,  // legacy; threaded comments have a type of their own of the same kind
    chart,
    package,  // an embedded package, such as a chart's workbook
    diagram_data,
    diagram_drawing,
    worksheet,
    shared_strings,
    styles,
    vba_project,
};

struct RelationshipWord {
    RelationshipKind kind;
    const char* type;  // as this program writes it: the transitional form, where there is one
};
// In the order of the enumeration.
inline constexpr RelationshipWord RELATIONSHIP_TYPES[] = {
    {RelationshipKind::office_document,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"},
    {RelationshipKind::extended_properties,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties"},
    {RelationshipKind::slide,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide"},
    {RelationshipKind::slide_layout,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout"},
    {RelationshipKind::slide_master,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster"},
    {RelationshipKind::notes_slide,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesSlide"},
    {RelationshipKind::notes_master,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesMaster"},
    {RelationshipKind::theme,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme"},
    {RelationshipKind::image,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"},
    {RelationshipKind::audio,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/audio"},
    {RelationshipKind::video,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/video"},
    {RelationshipKind::media, "http://schemas.microsoft.com/office/2007/relationships/media"},
    {RelationshipKind::hd_photo, "http://schemas.microsoft.com/office/2007/relationships/hdphoto"},
    {RelationshipKind::comments,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments"},
    {RelationshipKind::chart,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart"},
    {RelationshipKind::package,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/package"},
    {RelationshipKind::diagram_data,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/diagramData"},
    {RelationshipKind::diagram_drawing,
     "http://schemas.microsoft.com/office/2007/relationships/diagramDrawing"},
    {RelationshipKind::worksheet,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"},
    {RelationshipKind::shared_strings,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"},
    {RelationshipKind::styles,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"},
    {RelationshipKind::vba_project,
     "http://schemas.microsoft.com/office/2006/relationships/vbaProject"},
};

enum class ContentKind {
    relationships,
    xml,  // markup of no more particular type
    presentation_main,
    slideshow_main,
    template_main,
    presentation_macro_main,
    slideshow_macro_main,
    template_macro_main,
    slide,
    slide_layout,
    slide_master,
    notes_master,
    handout_master,
    notes_slide,
    theme,
    presentation_properties,
    view_properties,
    table_styles,
    comment_authors,
    tags,
    chart,
    diagram_data,
    diagram_layout,
    diagram_style,
    diagram_colors,
    diagram_drawing,
    workbook_package,
    workbook_main,
    worksheet,
    workbook_styles,
    vba_project,
    vba_project_signature,
    vba_project_signature_agile,
    vba_project_signature_v3,
    vba_data,
};

struct ContentWord {
    ContentKind kind;
    const char* type;
};
// In the order of the enumeration.
inline constexpr ContentWord CONTENT_TYPES[] = {
    {ContentKind::relationships, "application/vnd.openxmlformats-package.relationships+xml"},
    {ContentKind::xml, "application/xml"},
    {ContentKind::presentation_main,
     "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"},
    {ContentKind::slideshow_main,
     "application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml"},
    {ContentKind::template_main,
     "application/vnd.openxmlformats-officedocument.presentationml.template.main+xml"},
    {ContentKind::presentation_macro_main,
     "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml"},
    {ContentKind::slideshow_macro_main,
     "application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml"},
    {ContentKind::template_macro_main,
     "application/vnd.ms-powerpoint.template.macroEnabled.main+xml"},
    {ContentKind::slide, "application/vnd.openxmlformats-officedocument.presentationml.slide+xml"},
    {ContentKind::slide_layout,
     "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"},
    {ContentKind::slide_master,
     "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"},
    {ContentKind::notes_master,
     "application/vnd.openxmlformats-officedocument.presentationml.notesMaster+xml"},
    {ContentKind::handout_master,
     "application/vnd.openxmlformats-officedocument.presentationml.handoutMaster+xml"},
    {ContentKind::notes_slide,
     "application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml"},
    {ContentKind::theme, "application/vnd.openxmlformats-officedocument.theme+xml"},
    {ContentKind::presentation_properties,
     "application/vnd.openxmlformats-officedocument.presentationml.presProps+xml"},
    {ContentKind::view_properties,
     "application/vnd.openxmlformats-officedocument.presentationml.viewProps+xml"},
    {ContentKind::table_styles,
     "application/vnd.openxmlformats-officedocument.presentationml.tableStyles+xml"},
    {ContentKind::comment_authors,
     "application/vnd.openxmlformats-officedocument.presentationml.commentAuthors+xml"},
    {ContentKind::tags, "application/vnd.openxmlformats-officedocument.presentationml.tags+xml"},
    {ContentKind::chart, "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"},
    {ContentKind::diagram_data,
     "application/vnd.openxmlformats-officedocument.drawingml.diagramData+xml"},
    {ContentKind::diagram_layout,
     "application/vnd.openxmlformats-officedocument.drawingml.diagramLayout+xml"},
    {ContentKind::diagram_style,
     "application/vnd.openxmlformats-officedocument.drawingml.diagramStyle+xml"},
    {ContentKind::diagram_colors,
     "application/vnd.openxmlformats-officedocument.drawingml.diagramColors+xml"},
    {ContentKind::diagram_drawing, "application/vnd.ms-office.drawingml.diagramDrawing+xml"},
    {ContentKind::workbook_package,
     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {ContentKind::workbook_main,
     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
    {ContentKind::worksheet,
     "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"},
    {ContentKind::workbook_styles,
     "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"},
    {ContentKind::vba_project, "application/vnd.ms-office.vbaProject"},
    {ContentKind::vba_project_signature, "application/vnd.ms-office.vbaProjectSignature"},
    {ContentKind::vba_project_signature_agile,
     "application/vnd.ms-office.vbaProjectSignatureAgile"},
    {ContentKind::vba_project_signature_v3, "application/vnd.ms-office.vbaProjectSignatureV3"},
    {ContentKind::vba_data, "application/vnd.ms-word.vbaData+xml"},
};

// The type of a relationship of this kind, as this program writes it.
constexpr const char* uri(RelationshipKind kind) {
    return RELATIONSHIP_TYPES[static_cast<std::size_t>(kind)].type;
}
// The content type of this kind.
constexpr const char* uri(ContentKind kind) {
    return CONTENT_TYPES[static_cast<std::size_t>(kind)].type;
}

// The last segment of a relationship type ("image" of ".../relationships/image"), the whole type
// when it has no '/': what the transitional, the strict and the other forms of a type share.
std::string_view type_kind(std::string_view type);
// The last segment of the type of this kind ("slideLayout").
std::string_view kind_name(RelationshipKind kind);
// The kind of a relationship type, in whatever form, by its last segment; none for a kind this
// program does not tell apart.
std::optional<RelationshipKind> relationship_kind(std::string_view type);
// Whether `type` is the type of `kind` exactly, in its transitional or its strict form.
bool is_type(std::string_view type, RelationshipKind kind);

// The kind of a content type, compared exactly; none for a type this program does not tell apart.
std::optional<ContentKind> content_kind(std::string_view type);

}  // namespace quinzenas::package
