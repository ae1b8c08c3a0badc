// Whole runs that write a deck: the output's slides, titles, overlays and shared pictures, and
// what a failing run leaves behind.
#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <set>

#include "check/package_check.hpp"
#include "e2e/harness.hpp"
#include "package/package.hpp"
#include "presentation/presentation.hpp"
#include "presentation/shape_tree.hpp"
#include "schedule/geometry.hpp"

namespace quinzenas::test {

using namespace quinzenas::package;
using namespace quinzenas::presentation;

namespace {

namespace fs = std::filesystem;

// All text of a slide's shapes, runs joined.
std::string slide_text(const Slide& s) {
    // Collects the text of every a:t element in document order across the whole shape tree, with
    // no separator, so a title split over runs reads as one string.
    std::string out;
    // std::function lets the lambda call itself. Each call walks one sibling list and descends
    // into each node's children before moving to the next sibling.
    std::function<void(xmlNode*)> walk = [&](xmlNode* n) {
        for (; n; n = n->next) {
            if (is(n, NS_A, "t")) out += text_of(n);
            walk(n->children);
        }
    };
    walk(shape_tree(s)->children);
    return out;
}

// An overlay shape's name and its numeric cNvPr id.
struct Overlay {
    std::string name;
    long long id;
};

// Picks the shapes whose names begin with one of the three overlay prefixes, in shape-tree order;
// rfind at position 0 is a prefix test.
std::vector<Overlay> overlays(const Slide& s) {
    std::vector<Overlay> out;
    for (xmlNode* shape : shapes(shape_tree(s))) {
        std::string name = shape_name(shape);
        if (name.rfind("Estaqueamento ", 0) == 0 || name.rfind("Infraestrutura ", 0) == 0 ||
            name.rfind("Superestrutura ", 0) == 0) {
            xmlNode* c = first_child(first_child(shape, NS_P, "nvSpPr"), NS_P, "cNvPr");
            out.push_back({name, std::stoll(*attr(c, "id"))});
        }
    }
    return out;
}

// The example workbook's fortnights, read off the summary line "Quinzenas: N".
std::size_t periods_in(const std::string& out) {
    std::smatch m;
    // Requires a newline right after the number. With no match the expectation fails and 0 is
    // returned.
    EXPECT_TRUE(std::regex_search(out, m, std::regex("Quinzenas: (\\d+)\n")));
    return m.empty() ? 0 : std::stoul(m[1]);
}

TEST(DeckRun, ExampleGivesOneTitledSlidePerFortnightAndSharesThePictures) {
    Workdir w;
    put_example(w);
    // The template's bytes, kept to prove the run never writes to it.
    const std::string template_bytes = read_file(w.path("modelo.pptx"));
    RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    const std::string out_path = w.path("modelo_ATUALIZADO.pptx").string();
    // The summary follows the list of inputs directly, with the output path as shown_path renders
    // it.
    EXPECT_NE(r.out.find("  modelo : modelo.pptx\n\nOK! Gerado: " + shown_path(out_path) +
                         "\nTotal de slides: "),
              std::string::npos)
        << r.out;
    // The output ends with the prompt to press ENTER, after a blank line.
    EXPECT_TRUE(r.out.ends_with("\n\nPressione ENTER para sair...")) << r.out;
    EXPECT_NE(r.out.find("Primeira quinzena: 02 (14/12/2026 a 27/12/2026)\n"), std::string::npos);
    // Only the three inputs and the one output remain: no temporary file is left behind.
    EXPECT_EQ(w.files(), (std::vector<std::string>{"cores.json", "modelo.pptx",
                                                   "modelo_ATUALIZADO.pptx", "planejamento.xlsx"}));
    EXPECT_EQ(read_file(w.path("modelo.pptx")), template_bytes);

    expect_clean_package(out_path);
    const std::size_t periods = periods_in(r.out);
    ASSERT_GE(periods, 3u);
    Presentation prs = open_presentation(out_path);
    // Cover, one slide per fortnight, then the closing slide: 3 fortnights give 5 slides.
    ASSERT_EQ(slide_id_entries(prs).size(), periods + 2);
    EXPECT_NE(r.out.find("Total de slides: " + std::to_string(periods + 2) +
                         "  |  Quinzenas: " + std::to_string(periods) + "\n"),
              std::string::npos);
    EXPECT_NE(slide_text(slide_at(prs, 0)).find("Acompanhamento da obra"), std::string::npos);
    EXPECT_NE(slide_text(slide_at(prs, periods + 1)).find("Fim"), std::string::npos);

    // Ids must start at 9001 on the first fortnight slide and rise by one per overlay, continuing
    // across slides with no reuse.
    long long last_id = 9000;
    std::set<std::string> media_targets;
    for (std::size_t i = 0; i < periods; ++i) {
        const Slide s = slide_at(prs, 1 + i);
        char title[32];
        // Slide 1 + i shows fortnight i + 2, zero-padded: i = 0 gives "Quinzena 02 (".
        std::snprintf(title, sizeof title, "Quinzena %02zu (", i + 2);
        EXPECT_NE(slide_text(s).find(title), std::string::npos) << i;
        // Overlay ids run on from slide to slide.
        for (const Overlay& o : overlays(s)) {
            EXPECT_EQ(o.id, last_id + 1) << o.name;
            // Each overlay's name ends with its own id, for example a name ending in " 9001" for
            // id 9001.
            EXPECT_TRUE(o.name.ends_with(" " + std::to_string(o.id)));
            last_id = o.id;
        }
        for (const Relationship& rel : prs.pkg->relationships(s.part).all()) {
            // Image relationships of every fortnight slide, collected by target part name.
            if (rel.type.ends_with("/image")) media_targets.insert(rel.target_part.str());
        }
    }
    EXPECT_GT(last_id, 9000);
    EXPECT_EQ(media_targets.size(), 2u);  // every copy points at the same two pictures
    std::size_t media_parts = 0;
    // Counting the parts under ppt/media shows the copies add no picture parts of their own.
    prs.pkg->each_part(
        [&](const PartName& name) { media_parts += name.str().starts_with("ppt/media/"); });
    EXPECT_EQ(media_parts, 2u);
}

// The template has two extra slides. Slide 1 is the first fortnight, extras 4 and 5 follow it, and
// the remaining copies come after them. periods + 4 counts the cover, the fortnights, both extras
// and the closing slide.
TEST(DeckRun, FiveSlideTemplateKeepsItsExtraSlidesBeforeTheCopies) {
    Workdir w;
    put_example(w, "modelo_5slides.pptx");
    RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::size_t periods = periods_in(r.out);
    expect_clean_package(w.path("modelo_ATUALIZADO.pptx").string());
    Presentation prs = open_presentation(w.path("modelo_ATUALIZADO.pptx").string());
    ASSERT_EQ(slide_id_entries(prs).size(), periods + 4);
    EXPECT_NE(slide_text(slide_at(prs, 1)).find("Quinzena 02"), std::string::npos);
    EXPECT_NE(slide_text(slide_at(prs, 2)).find("Extra 4"), std::string::npos);
    EXPECT_NE(slide_text(slide_at(prs, 3)).find("Extra 5"), std::string::npos);
    EXPECT_NE(slide_text(slide_at(prs, 4)).find("Quinzena 03"), std::string::npos);
    EXPECT_NE(slide_text(slide_at(prs, periods + 3)).find("Fim"), std::string::npos);
}

// Templates of other writers and with more on the fortnight slide (notes, a hyperlink, a grouped
// picture, an extension list) still give a clean deck with one titled slide per fortnight.
TEST(DeckRun, OtherTemplatesGiveCleanDecks) {
    // Each template gets its own folder and run; a failed ASSERT ends the whole test, not just
    // this template.
    for (const char* deck : {"modelo_libreoffice.pptx", "modelo_rico.pptx"}) {
        SCOPED_TRACE(deck);
        Workdir w;
        put_example(w, deck);
        RunResult r = run_program(w);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const std::string out = w.path("modelo_ATUALIZADO.pptx").string();
        expect_clean_package(out);
        const std::size_t periods = periods_in(r.out);
        Presentation prs = open_presentation(out);
        ASSERT_EQ(slide_id_entries(prs).size(), periods + 2);
        for (std::size_t i = 0; i < periods; ++i) {
            char title[32];
            std::snprintf(title, sizeof title, "Quinzena %02zu (", i + 2);
            EXPECT_NE(slide_text(slide_at(prs, 1 + i)).find(title), std::string::npos) << i;
        }
    }
}

// A template saved as a template (.potx), a slide show (.ppsx) or with macros (.pptm, with its
// VBA project and the project's signature) under a .pptx name gives a presentation: its main part
// typed as one, no VBA project, which LibreOffice opens; the template stays as it was.
TEST(DeckRun, TemplatesOfOtherKindsGiveAPresentationWithoutMacros) {
    const std::string presentation_type =
        "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml";
    // The folders must outlive the loop for the LibreOffice pass. unique_ptr keeps each Workdir at
    // a fixed address, so the reference w stays valid when the vector grows.
    std::vector<std::unique_ptr<Workdir>> runs;
    for (const char* deck :
         {"tipos/modelo_potx.pptx", "tipos/modelo_ppsx.pptx", "tipos/modelo_pptm.pptx"}) {
        SCOPED_TRACE(deck);
        Workdir& w = *runs.emplace_back(std::make_unique<Workdir>());
        put_example(w, deck);
        const RunResult r = run_program(w);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        // The template in the folder is still, byte for byte, the fixture it was copied from.
        EXPECT_EQ(read_file(w.path("modelo.pptx")), read_file(fixture(deck)));
        const std::string out = w.path("modelo_ATUALIZADO.pptx").string();
        expect_clean_package(out);
        Presentation prs = open_presentation(out);
        // Whatever the template's main part was typed as, the output's main part is typed as a
        // presentation.
        EXPECT_EQ(prs.pkg->content_type(prs.part), presentation_type);
        // No part name and no relationship type of the main part may mention vbaProject.
        prs.pkg->each_part([](const PartName& name) {
            EXPECT_EQ(name.str().find("vbaProject"), std::string::npos) << name.str();
        });
        for (const Relationship& rel : prs.pkg->relationships(prs.part).all()) {
            EXPECT_EQ(rel.type.find("vbaProject"), std::string::npos) << rel.type;
        }
        // The slide count is the cover, one slide per fortnight and the closing slide.
        EXPECT_EQ(slide_id_entries(prs).size(), periods_in(r.out) + 2);
    }
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    // Scratch space beside the first run's folder holds the copies, the LibreOffice profile and
    // the PDFs.
    const fs::path top = runs.front()->dir.parent_path();
    const fs::path pdf_dir = top / "pdf";
    std::string decks;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // All outputs share one name, so each is copied under its own name to get its own PDF.
        const fs::path copy = top / ("tipo" + std::to_string(i) + ".pptx");
        fs::copy_file(runs[i]->path("modelo_ATUALIZADO.pptx"), copy);
        decks += " '" + copy.string() + "'";
    }
    // HOME=. and UserInstallation keep LibreOffice's profile inside the scratch folder; all copies
    // convert in one soffice call.
    const std::string cmd = "cd '" + top.string() +
                            "' && HOME=. soffice --headless -env:UserInstallation=file://" +
                            (top / "lo").string() + " --convert-to pdf --outdir '" +
                            pdf_dir.string() + "'" + decks + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // A non-empty PDF per copy shows that LibreOffice opened each one.
        EXPECT_FALSE(read_file(pdf_dir / ("tipo" + std::to_string(i) + ".pdf")).empty()) << i;
    }
}

TEST(DeckRun, TwoSlideTemplateStopsAndKeepsAnEarlierOutput) {
    Workdir w;
    put_example(w, "modelo_2slides.pptx");
    w.write("modelo_ATUALIZADO.pptx", "earlier");
    RunResult r = run_program(w);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\nERRO: o modelo .pptx precisa ter pelo menos 3 slides (capa, slide de "
                         "quinzena, encerramento).\n"),
              std::string::npos)
        << r.out;
    // The run stops before saving, so the earlier output keeps its content and no other file is
    // added.
    EXPECT_EQ(read_file(w.path("modelo_ATUALIZADO.pptx")), "earlier");
    EXPECT_EQ(w.files().size(), 4u);
}

TEST(DeckRun, MissingTitleBoxIsUnexpectedAndWritesNothing) {
    Workdir w;
    put_example(w, "modelo_sem_titulo.pptx");
    RunResult r = run_program(w);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("ERRO INESPERADO:\n"), std::string::npos);
    EXPECT_NE(r.err.find("titulo (CaixaDeTexto 5) nao encontrado no slide-modelo"),
              std::string::npos);
    // Three files remain, the inputs only: no output is written.
    EXPECT_EQ(w.files().size(), 3u);
}

TEST(DeckRun, FailedSavesLeaveTheEarlierOutputAndNoTemporaryFile) {
    {
        Workdir w;  // the output name is taken by a folder
        put_example(w);
        // A folder under the output's name makes the save fail; it must still be a folder
        // afterwards.
        fs::create_directory(w.path("modelo_ATUALIZADO.pptx"));
        RunResult r = run_program(w);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("ERRO INESPERADO:\n"), std::string::npos);
        EXPECT_TRUE(fs::is_directory(w.path("modelo_ATUALIZADO.pptx")));
        EXPECT_EQ(w.files().size(), 4u);
    }
    if (under_wine()) {
        GTEST_SKIP() << "under Wine the user \"nobody\" does not own the Wine prefix: Wine would "
                        "not start";
    }
    {
        Workdir w;  // the folder cannot be written by the user who runs the program
        put_example(w);
        w.write("modelo_ATUALIZADO.pptx", "earlier");
        const fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec;
        // The folder holding the working folder stays writable by its owner, while the working
        // folder itself loses every write bit.
        fs::permissions(w.dir.parent_path(), read_only | fs::perms::owner_write);
        fs::permissions(w.dir, read_only);
        // Root writes anywhere: the program then runs as the unprivileged user "nobody".
        RunResult r = run_program(w, [] {
            // Under root, the hook switches to group and user 65534. If either switch fails, the
            // child exits with 126, which then fails the status check.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
        });
        // Write permission is given back once the run is over.
        fs::permissions(w.dir, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("ERRO INESPERADO:\n"), std::string::npos);
        // The message names the unwritable folder and the output, and tells the user to move to a
        // writable folder.
        EXPECT_NE(r.err.find("a pasta " + shown_path(w.dir) +
                             " nao pode ser gravada (sem permissao de escrita ou somente "
                             "leitura), entao " +
                             shown_path(w.path("modelo_ATUALIZADO.pptx")) +
                             " nao pode ser criado nela; coloque o programa e os arquivos numa "
                             "pasta onde voce possa gravar"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(read_file(w.path("modelo_ATUALIZADO.pptx")), "earlier");
        EXPECT_EQ(w.files().size(), 4u);
    }
}

TEST(DeckRun, ASaveCutShortByTheFileSizeLimitKeepsTheEarlierOutput) {
    if (under_wine()) {
        GTEST_SKIP() << "under Wine a file-size limit would bind Wine and its server as well";
    }
    Workdir w;  // the file-size limit cuts the write short
    put_example(w);
    w.write("modelo_ATUALIZADO.pptx", "earlier");
    RunResult r = run_program(w, [] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{8000, 8000};
        ::setrlimit(RLIMIT_FSIZE, &lim);
    });
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("ERRO INESPERADO:\n"), std::string::npos);
    EXPECT_EQ(read_file(w.path("modelo_ATUALIZADO.pptx")), "earlier");
    EXPECT_EQ(w.files().size(), 4u);
}

// The output gets the permissions of any new file the planner makes: read and write as the
// process's umask allows, never the private mode of the temporary file it was written as.
TEST(DeckRun, TheOutputHasTheModeOfANewFile) {
    if (under_wine()) GTEST_SKIP() << "Windows files have no such mode";
    for (const mode_t mask : {mode_t{022}, mode_t{027}}) {
        Workdir w;
        put_example(w);
        RunResult r = run_program(w, [mask] { ::umask(mask); });
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const fs::perms got = fs::status(w.path("modelo_ATUALIZADO.pptx")).permissions();
        // Each mask gives 0666 with its bits removed: 022 gives 0644 and 027 gives 0640, never the
        // temporary file's private mode.
        EXPECT_EQ(static_cast<mode_t>(got), 0666 & ~mask) << std::oct << mask;
    }
}

TEST(DeckRun, SecondRunReplacesTheFirstOutput) {
    Workdir w;
    put_example(w);
    w.write("modelo_ATUALIZADO.pptx", "earlier");
    RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The second run overwrites the earlier output and adds no other file.
    EXPECT_NE(read_file(w.path("modelo_ATUALIZADO.pptx")), "earlier");
    EXPECT_EQ(w.files().size(), 4u);
}

// A code cell whose formula ends the code with CHAR(13)&CHAR(10), saved as
// "7-8/B-A1_x000D_&#10;": the escaped carriage return is decoded and trimmed with the line feed,
// and the quadrant is drawn where 7-8/B-A1 lies.
TEST(DeckRun, CodeEndedByALineBreakFromAFormulaIsDrawn) {
    Workdir w;
    w.copy_in(example_file("cores.json"), "cores.json");
    w.copy_in(fixture("planejamento_cr_lf.xlsx"), "planejamento.xlsx");
    w.copy_in(example_file("modelo.pptx"), "modelo.pptx");
    RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Primeira quinzena: 02 (14/12/2026 a 27/12/2026)\n"), std::string::npos)
        << r.out;
    const std::string out = w.path("modelo_ATUALIZADO.pptx").string();
    expect_clean_package(out);

    Presentation prs = open_presentation(out);
    std::vector<std::string> drawn;
    for (xmlNode* shape : shapes(shape_tree(slide_at(prs, 1)))) {
        // Only shapes whose names start with "Estaqueamento " are collected, each as "x,y" of its
        // offset, with "?" for a missing attribute.
        if (shape_name(shape).rfind("Estaqueamento ", 0) != 0) continue;
        xmlNode* off =
            first_child(first_child(first_child(shape, NS_P, "spPr"), NS_A, "xfrm"), NS_A, "off");
        drawn.push_back(attr(off, "x").value_or("?") + "," + attr(off, "y").value_or("?"));
    }
    // The expected offset comes from the built-in plan's geometry: quadrant 7-8/B-A1's pixel
    // rectangle on its image, with its top-left corner converted to EMU.
    const schedule::Plan plan = schedule::builtin_plan();
    const schedule::PixelRect quad = schedule::quad_pixel_rect(plan, 7, 8, "B", "A1");
    const schedule::Emu at = schedule::to_emu(plan.images[quad.img], quad.x0, quad.y0);
    // Exactly one such shape, placed at that corner.
    EXPECT_EQ(drawn, (std::vector<std::string>{std::to_string(static_cast<long long>(at.x)) + "," +
                                               std::to_string(static_cast<long long>(at.y))}));
}

TEST(DeckRun, LibreOfficeOpensTheExampleDeck) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    Workdir w;
    put_example(w);
    RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // Cover, fortnights and closing slide, as in the first test.
    const std::size_t slides = periods_in(r.out) + 2;
    const fs::path pdf_dir = w.dir.parent_path() / "pdf";
    const std::string cmd = "cd '" + w.dir.parent_path().string() +
                            "' && HOME=. soffice --headless -env:UserInstallation=file://" +
                            (w.dir.parent_path() / "lo").string() + " --convert-to pdf --outdir '" +
                            pdf_dir.string() + "' '" + w.path("modelo_ATUALIZADO.pptx").string() +
                            "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string pdf = read_file(pdf_dir / "modelo_ATUALIZADO.pdf");
    ASSERT_FALSE(pdf.empty());
    // Matches page objects but not the /Pages tree nodes: "[^s]" requires a character after /Page
    // that is not s.
    const std::regex page("/Type\\s*/Page[^s]");
    std::size_t pages = 0;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), page); it != std::sregex_iterator();
         ++it) {
        ++pages;
    }
    // One PDF page per slide.
    EXPECT_EQ(pages, slides);
}

}  // namespace
}  // namespace quinzenas::test
