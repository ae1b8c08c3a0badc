#include "package/deflate.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>

#include "package/package.hpp"
#include "package/zip.hpp"
#include "presentation/presentation.hpp"
#include "presentation/slide_copy.hpp"
#include "support/files.hpp"
#include "support/fixtures.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::package {
using namespace quinzenas::presentation;
namespace {

namespace fs = std::filesystem;

// Parts of every kind of content: empty, one byte, markup that repeats (like a fortnight slide),
// bytes that do not compress, and more than one deflate block of each.
std::vector<std::pair<std::string, std::string>> sample_parts() {
    std::mt19937 random(7);
    std::string noise(100000, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    std::string markup;
    for (int i = 0; markup.size() < 600'000; ++i) {
        markup += "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(9001 + i) +
                  "\" name=\"Estaqueamento\"/></p:nvSpPr><a:off x=\"" +
                  std::to_string(i * 7919 % 100000) + "\"/></p:sp>";
    }
    return {{"vazia.xml", ""},
            {"um.xml", "x"},
            {"ppt/slides/slide9.xml", markup},
            {"ppt/media/ruido.bin", noise},
            {"ppt/misto.xml", noise.substr(0, 70000) + markup.substr(0, 300000)}};
}

// Threads alive in this process, on Linux. A thread is started and joined first, so that a
// helper thread that a runtime starts along with the first one (ThreadSanitizer's) is counted
// from the start.
std::size_t thread_count() {
    std::thread([] {}).join();
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Parts deflated beforehand go into the archive as they are, and read back to the same bytes;
// a copied entry beside them is unaffected.
TEST(DeflatedEntries, AreStoredAsTheyAreAndInflateToTheSameBytes) {
    test::TempDir tmp;
    const auto parts = sample_parts();
    const ZipReader source = open_zip(test::example_file("modelo.pptx").string());
    std::vector<OutEntry> entries;
    std::vector<std::shared_ptr<const Deflated>> deflated;
    for (const auto& [name, text] : parts) {
        deflated.push_back(std::make_shared<Deflated>(deflate_part(text, name)));
        entries.push_back(OutEntry{name, std::nullopt, deflated.back()});
    }
    entries.push_back(
        OutEntry{"ppt/media/image1.png", find_entry(source, "ppt/media/image1.png"), nullptr});
    const fs::path out = tmp.dir / "saida.zip";
    const std::size_t count = entries.size();
    test::write_zip(out.string(), source, entries);

    const ZipReader back = open_zip(out.string());
    ASSERT_EQ(entry_names(back).size(), count);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& [name, text] = parts[i];
        SCOPED_TRACE(name);
        const zip_uint64_t index = find_entry(back, name).value();
        EXPECT_EQ(read_entry(back, index), text);  // libzip checks the CRC at the end
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(back.zip.get(), index, 0, &st), 0);
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
        EXPECT_EQ(st.comp_size, deflated[i]->bytes.size());  // not compressed a second time
        EXPECT_EQ(st.size, text.size());
    }
    EXPECT_EQ(read_entry(back, "ppt/media/image1.png"), read_entry(source, "ppt/media/image1.png"));
}

TEST(DeflatePart, RefusesAPartOverTheLimit) {
    EXPECT_NO_THROW(deflate_part("abcde", "ppt/slides/slide2.xml", 5));
    try {
        deflate_part("abcdef", "ppt/slides/slide2.xml", 5);
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "parte grande demais para gravar: ppt/slides/slide2.xml (6 bytes)");
    }
}

// Whatever the number of workers and however the queue fills, every part comes out as
// deflate_part makes it on its own, whether its content was made beforehand or is written by the
// worker (into a buffer that held other parts before).
TEST(DeflatePool, CompressesEveryPartAsOnItsOwn) {
    const auto parts = sample_parts();
    for (std::size_t workers : {1u, 2u, 5u}) {
        SCOPED_TRACE(workers);
        std::vector<std::shared_ptr<const Deflated>> results;
        {
            DeflatePool pool(workers);
            for (int round = 0; round < 3; ++round) {
                for (const auto& [name, text] : parts) {
                    if (round == 1) {
                        results.push_back(pool.submit(name, [text = text](std::string& out) {
                            out.append(text, 0, text.size() / 2);
                            out.append(text, text.size() / 2);
                        }));
                    } else {
                        results.push_back(pool.submit(name, text));
                    }
                }
            }
            pool.wait_all();
        }
        for (std::size_t i = 0; i < results.size(); ++i) {
            const auto& [name, text] = parts[i % parts.size()];
            const Deflated alone = deflate_part(text, name);
            EXPECT_EQ(results[i]->bytes, alone.bytes) << name;
            EXPECT_EQ(results[i]->crc, alone.crc) << name;
            EXPECT_EQ(results[i]->size, text.size()) << name;
        }
    }
}

// A part that fails stops the pool: the failure comes out on the caller's thread, from the next
// submit or from the wait, and the pool still ends cleanly.
TEST(DeflatePool, RethrowsTheFirstFailureOnTheCallersThread) {
    const std::size_t threads_before = thread_count();
    for (const bool fail_early : {true, false}) {
        std::atomic<int> compressed{0};
        DeflateFn fn = [&](std::string_view data, const std::string& name) {
            if (name == "ppt/slides/slide3.xml") {
                throw std::runtime_error("falha ao comprimir " + name);
            }
            ++compressed;
            return deflate_part(data, name);
        };
        DeflatePool pool(2, fn);
        auto submit_all = [&] {
            const int count = fail_early ? 200 : 3;
            for (int i = 1; i <= count; ++i) {
                pool.submit("ppt/slides/slide" + std::to_string(i) + ".xml",
                            std::string(20000, 'a'));
            }
            pool.wait_all();
        };
        try {
            submit_all();
            FAIL() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "falha ao comprimir ppt/slides/slide3.xml");
        }
        EXPECT_THROW(pool.wait_all(), std::runtime_error);
        EXPECT_THROW(pool.submit("depois.xml", "x"), std::runtime_error);
        if (fail_early) {
            EXPECT_LT(compressed.load(), 200);  // the queue was dropped
        }
    }
    EXPECT_EQ(thread_count(), threads_before);
}

// A failure while a deck's slides are compressed ends the save on the unexpected path: the
// earlier output stays as it was, no temporary file is left and no worker is left running.
TEST(DeflatePool, FailureWhileSavingKeepsTheEarlierOutput) {
    test::TempDir tmp;
    const fs::path out = tmp.dir / "modelo_ATUALIZADO.pptx";
    const std::string earlier = "saida anterior";
    {
        std::ofstream f(out, std::ios::binary);
        f << earlier;
    }
    const std::size_t threads_before = thread_count();
    struct Case {
        const char* what;
        DeflateFn fn;
        const char* message;
    } cases[] = {
        {"deflate fails",
         [](std::string_view data, const std::string& name) {
             if (name == "ppt/slides/slide5.xml") throw std::runtime_error("falha ao comprimir");
             return deflate_part(data, name);
         },
         "falha ao comprimir"},
        {"part over the limit",
         [](std::string_view data, const std::string& name) {
             return deflate_part(data, name, name == "ppt/presentation.xml" ? 100 : MAX_PART_BYTES);
         },
         "parte grande demais para gravar: ppt/presentation.xml"},
        {"writing a slide's shapes fails", {}, "coordenada fora do intervalo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Presentation prs = open_presentation(test::example_file("modelo.pptx").string());
            prs.pkg->use_deflater(std::make_unique<DeflatePool>(2, c.fn));
            for (int i = 0; i < 6; ++i) {
                const Slide copy =
                    copy_slide(prs, slide_at(prs, 1), [](const Related&) { return Carry::share; });
                finish_slide(prs, copy, [i, fn = c.fn](std::string&) {
                    if (!fn && i == 3) throw std::runtime_error("coordenada fora do intervalo");
                });
            }
            save_presentation(prs, out.string());
            FAIL() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
        EXPECT_EQ(test::read_file(out), earlier);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(tmp.dir)) {
            left.push_back(e.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{"modelo_ATUALIZADO.pptx"});
        EXPECT_EQ(thread_count(), threads_before);
    }
}

}  // namespace
}  // namespace quinzenas::package
