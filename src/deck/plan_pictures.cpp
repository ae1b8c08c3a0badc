/*
 * Turns the colours file's plan pictures into placements on the template's fortnight slide.
 * sized_pictures fills in or checks each picture's size in pixels from its image part's header.
 * plan_on finds each picture by name among the slide's top-level pictures and refuses one without
 * its own position, or one that is rotated or flipped. It turns the offset, extent and crop into a
 * schedule::Placement for schedule::described_plan, or keeps the built-in plan when there are no
 * pictures. Every failure is a core::Stop that names the picture's key in the colours file.
 */
#include "deck/plan_pictures.hpp"

#include <string>

#include "core/listing.hpp"
#include "core/number_text.hpp"
#include "core/quote.hpp"
#include "core/stop.hpp"
#include "presentation/image_size.hpp"
#include "presentation/pictures.hpp"
#include "presentation/shape_tree.hpp"

namespace quinzenas::deck {

namespace {

// Crops are stored in thousandths of a percent.
constexpr double CROP_UNIT = 100000.0;

// The names of the slide's top-level pictures, quoted, as a list of a message.
std::string picture_names(const presentation::Slide& slide) {
    // Only the pictures at the top level are listed, because picture_named finds no others and
    // these are the only names that would fix the error.
    std::vector<std::string> names;
    for (const presentation::Shape& s : presentation::shapes(slide)) {
        if (presentation::kind(s) == presentation::ShapeKind::picture) {
            names.push_back(core::quote(presentation::name(s)));
        }
    }
    // The leading space lets this text follow straight after the sentence it is appended to in
    // placement_of.
    if (names.empty()) return " Ele nao tem nenhuma imagem fora de grupos.";
    return " As imagens que ele tem (" + std::to_string(names.size()) + "):" + core::listing(names);
}

// Where the picture of the colours file's key `key` lies on the fortnight slide.
schedule::Placement placement_of(const presentation::Slide& slide,
                                 const inputs::PlanPicture& picture, const std::string& key) {
    const std::string named =
        "a imagem " + core::quote(picture.name) + " ('" + key + ".nome' no JSON de cores)";
    const std::optional<presentation::Shape> found =
        presentation::picture_named(slide, picture.name);
    if (!found) {
        // The picture_in_group check runs only after the top-level search has failed, so a grouped
        // copy of a name never hides a top-level picture of the same name.
        if (presentation::picture_in_group(slide, picture.name)) {
            throw core::Stop(named +
                             " esta dentro de um grupo no slide de quinzena do modelo: tire-a do "
                             "grupo (desagrupe) no programa de apresentacoes e salve o modelo.");
        }
        throw core::Stop("o slide de quinzena do modelo nao tem " + named +
                         ": confira o nome no painel de selecao do programa de apresentacoes." +
                         picture_names(slide));
    }
    // Without an offset, extent and rotation of its own written as integers, the picture takes
    // its place from its layout.
    const presentation::Position p = presentation::position(*found);
    if (!p.x || !p.y || !p.cx || !p.cy || !p.rot) {
        throw core::Stop(named +
                         " nao tem posicao e tamanho proprios no slide de quinzena do modelo: "
                         "mova-a um pouco no programa de apresentacoes e salve o modelo.");
    }
    // A rotation of 0, or of any whole multiple of 21600000, counts as none. Any other value is
    // refused, because the Placement returned below carries no angle.
    if (*p.rot % 21600000 != 0) {
        throw core::Stop(named +
                         " esta girada no slide de quinzena do modelo: os quadrantes so sao "
                         "desenhados sobre imagens sem rotacao; desfaca a rotacao no programa de "
                         "apresentacoes.");
    }
    if (p.flip_h || p.flip_v) {
        throw core::Stop(named +
                         " esta espelhada no slide de quinzena do modelo: os quadrantes so sao "
                         "desenhados sobre imagens que nao estao espelhadas; desfaca o "
                         "espelhamento no programa de apresentacoes.");
    }
    const presentation::Crop cut = presentation::crop(*found);
    // Each crop side is divided by CROP_UNIT into a fraction of the picture. For example, a left
    // crop of 25000 becomes 0.25 and a crop of 0 becomes 0.
    return {{static_cast<double>(*p.x), static_cast<double>(*p.y)},
            {static_cast<double>(*p.cx), static_cast<double>(*p.cy)},
            static_cast<double>(cut.l) / CROP_UNIT,
            static_cast<double>(cut.t) / CROP_UNIT,
            static_cast<double>(cut.r) / CROP_UNIT,
            static_cast<double>(cut.b) / CROP_UNIT};
}

// The picture's size in pixels as the colours file gives it against its image's: the image's size
// where the file leaves a side out, else a Stop where a side differs.
void take_size(inputs::PlanPicture& picture, const std::string& key,
               const presentation::PictureImage& image) {
    const presentation::PixelSize size = *image.header.size;
    // For one side: a value the file leaves out is filled from the image, a value equal to the
    // image's is kept, and any other value is a Stop. In the message, a side the file leaves out
    // shows the image's value. For example, with an image of 1200 x 800 and largura_px 800 with
    // altura_px left out, the Stop quotes "800 x 800" against "1200 x 800".
    const auto side = [&](std::optional<double>& typed, const char* field, double actual) {
        if (!typed) {
            typed = actual;
            return;
        }
        // The comparison is exact. A typed 1200 matches a width of 1200, but 1200.5 is a mismatch.
        if (*typed == actual) return;
        const std::string typed_size =
            core::number_text(picture.width_px.value_or(static_cast<double>(size.width))) + " x " +
            core::number_text(picture.height_px.value_or(static_cast<double>(size.height)));
        throw core::Stop(
            "o campo '" + key + "." + field + "' no JSON de cores vale " +
            core::number_text(*typed) + ", mas a imagem " + core::quote(picture.name) + " (" +
            image.part.str() + ") tem " + std::to_string(size.width) + " x " +
            std::to_string(size.height) + " pixels, e nao " + typed_size +
            ": a imagem foi trocada por outra, ou o tamanho digitado e o da parte recortada, ou "
            "a largura e a altura estao trocadas. O programa le o tamanho da propria imagem: "
            "tire \"largura_px\" e \"altura_px\" de '" +
            key + "', e confira as colunas e linhas se a imagem mudou.");
    };
    // Width is judged before height, so when both sides differ the Stop names largura_px.
    side(picture.width_px, "largura_px", static_cast<double>(size.width));
    side(picture.height_px, "altura_px", static_cast<double>(size.height));
}

}  // namespace

std::vector<inputs::PlanPicture> sized_pictures(presentation::Presentation& prs,
                                                const presentation::Slide& slide,
                                                std::vector<inputs::PlanPicture> pictures) {
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        inputs::PlanPicture& picture = pictures[i];
        // The key comes from the picture's index, so each message points to the picture's place in
        // the colours file.
        const std::string key = inputs::picture_key(i);
        // A picture that the slide lacks at the top level keeps its typed sizes, or their absence.
        // plan_on raises the Stop that names it.
        if (!presentation::picture_named(slide, picture.name)) continue;
        const std::optional<presentation::PictureImage> image =
            presentation::picture_image(prs, slide, picture.name);
        // Readable means the image is stored in the template and has a header format the program
        // can size. A missing image is a linked picture, and the format other covers the remaining
        // kinds.
        const bool readable = image && image->header.format != presentation::ImageFormat::other;
        // A known format whose header yields no size is a damaged image, not an unsupported one.
        // It stops here instead of asking for typed sizes.
        if (readable && !image->header.size) {
            throw core::Stop("a imagem " + core::quote(picture.name) + " ('" + key +
                             ".nome' no JSON de cores) do slide de quinzena do modelo esta "
                             "danificada: o cabecalho da sua parte " +
                             image->part.str() + " nao e de uma imagem " +
                             presentation::format_name(image->header.format) +
                             " valida. Insira a imagem de novo no programa de apresentacoes.");
        }
        if (readable) {
            take_size(picture, key, *image);
            continue;
        }
        // When the size can't be read, both sides must be typed. Width is checked first, so when
        // both are missing only largura_px is named.
        const std::pair<const char*, bool> sides[] = {{"largura_px", picture.width_px.has_value()},
                                                      {"altura_px", picture.height_px.has_value()}};
        for (const auto& [field, given] : sides) {
            if (given) continue;
            throw core::Stop(
                "falta o campo '" + std::string(field) + "' em \"" + key +
                "\" no JSON de cores: o programa le o tamanho em pixels so de imagens PNG, JPEG, "
                "GIF, BMP e TIFF, e a imagem " +
                core::quote(picture.name) +
                (image ? " (" + image->part.str() + ") e de outro tipo (EMF, WMF, SVG...)"
                       : " nao esta guardada no modelo (e uma imagem vinculada)") +
                "; escreva a sua largura e a sua altura em pixels, como um editor de imagens as "
                "mostra.");
        }
    }
    return pictures;
}

schedule::Plan plan_on(const presentation::Slide& slide,
                       const std::vector<inputs::PlanPicture>& pictures, double marker_frac) {
    // The built-in plan stays only when the colours file lists no pictures. Otherwise it is
    // replaced by the plan the pictures describe.
    schedule::Plan plan = schedule::builtin_plan();
    if (!pictures.empty()) {
        std::vector<schedule::Placement> at;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            // Pictures are placed in file order, so the first picture that fails its checks is the
            // one whose Stop is raised.
            at.push_back(placement_of(slide, pictures[i], inputs::picture_key(i)));
        }
        plan = schedule::described_plan(pictures, at);
    }
    // The one place where the size of the markers is judged, on either plan.
    schedule::require_marker_fits(plan, marker_frac);
    return plan;
}

}  // namespace quinzenas::deck
