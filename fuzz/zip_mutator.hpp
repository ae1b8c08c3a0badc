#pragma once
// A structure-aware mutator for zip packages (.xlsx, .pptx). Byte mutations of a zip rarely get
// past its CRCs and deflate streams, so most mutations open the archive, change one entry (its
// markup bytes, its name, or its presence) and write a fresh archive; the rest mutate the raw
// bytes, to exercise the zip layer itself. Crossover swaps in an entry of another input.
//
// Include it in exactly one translation unit of a fuzz target: it defines libFuzzer's
// LLVMFuzzerCustomMutator and LLVMFuzzerCustomCrossOver.
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace quinzenas::fuzz {

struct ZipDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// One entry of an archive to write: the entry `source` of the archive it was read from, copied
// with its compressed bytes as they are, or else `data`.
struct ZipEntry {
    std::string name;
    std::optional<zip_uint64_t> source;
    std::string data;
};

// An archive read from memory (the bytes must outlive it) and the entries to write.
struct ZipArchive {
    std::unique_ptr<zip_t, ZipDiscard> zip;
    std::vector<ZipEntry> entries;
};

// The archive's entries, each still a copy of itself; nullopt when libzip cannot open it.
inline std::optional<ZipArchive> open_archive(const uint8_t* data, size_t size) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(data, size, 0, &err);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
    zip_error_fini(&err);
    if (!za) {
        if (src) zip_source_free(src);
        return std::nullopt;
    }
    ZipArchive a{std::unique_ptr<zip_t, ZipDiscard>(za), {}};
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
        if (!name) return std::nullopt;
        a.entries.push_back({name, static_cast<zip_uint64_t>(i), {}});
    }
    return a;
}

// Reads the entry's bytes into its data; false when they cannot be read (or exceed 1 MB).
inline bool load(const ZipArchive& a, ZipEntry& e) {
    if (!e.source) return true;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(a.zip.get(), *e.source, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > (1u << 20)) {
        return false;
    }
    zip_file_t* f = zip_fopen_index(a.zip.get(), *e.source, 0);
    if (!f) return false;
    std::string data(static_cast<size_t>(st.size), '\0');
    size_t got = 0;
    while (got < data.size()) {
        const zip_int64_t r = zip_fread(f, data.data() + got, data.size() - got);
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    zip_fclose(f);
    if (got != data.size()) return false;
    e.data = std::move(data);
    e.source.reset();
    return true;
}

// A new archive of the entries: the copies as they were, the others stored (setting up deflate
// for every entry costs more than a run of the target) or deflated. nullopt if libzip refuses (a
// repeated name, say).
inline std::optional<std::string> write_archive(const ZipArchive& a, bool deflate) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_error_fini(&err);
    if (!out) return std::nullopt;
    zip_source_keep(out);
    zip_error_init(&err);
    zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    zip_error_fini(&err);
    if (!za) {
        zip_source_free(out);
        zip_source_free(out);
        return std::nullopt;
    }
    bool ok = true;
    for (const ZipEntry& e : a.entries) {
        zip_source_t* s = e.source ? zip_source_zip(za, a.zip.get(), *e.source, 0, 0, -1)
                                   : zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        if (!s) {
            ok = false;
            break;
        }
        const zip_int64_t index = zip_file_add(za, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(s);
            ok = false;
            break;
        }
        if (!e.source && !deflate) {
            zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
    }
    if (!ok || zip_close(za) != 0) {
        zip_discard(za);
        zip_source_free(out);
        return std::nullopt;
    }
    std::string bytes;
    if (zip_source_open(out) == 0) {
        char buf[65536];
        zip_int64_t r;
        while ((r = zip_source_read(out, buf, sizeof buf)) > 0) {
            bytes.append(buf, static_cast<size_t>(r));
        }
        zip_source_close(out);
        if (r < 0) bytes.clear();
    }
    zip_source_free(out);
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

inline bool is_markup(const std::string& name) {
    const auto ends = [&](const char* suffix) {
        const size_t n = std::strlen(suffix);
        return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
    };
    return ends(".xml") || ends(".rels");
}

// An entry to change: nine times in ten one of the markup parts, which the program parses.
inline size_t pick_entry(const std::vector<ZipEntry>& entries, std::minstd_rand& rng) {
    std::vector<size_t> markup;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (is_markup(entries[i].name)) markup.push_back(i);
    }
    if (!markup.empty() && rng() % 10 != 0) return markup[rng() % markup.size()];
    return rng() % entries.size();
}

// The bytes mutated by libFuzzer's own mutators, with room to grow.
inline std::string mutated(const std::string& bytes) {
    if (bytes.empty()) return "<";  // libFuzzer's mutators expect at least one byte
    std::string buf = bytes;
    const size_t capacity = std::max<size_t>(bytes.size() * 2, bytes.size() + 256);
    buf.resize(capacity);
    const size_t n =
        LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(buf.data()), bytes.size(), capacity);
    buf.resize(n);
    return buf;
}

inline size_t emit(const std::string& bytes, uint8_t* out, size_t max_size) {
    if (bytes.size() > max_size) return 0;
    std::memcpy(out, bytes.data(), bytes.size());
    return bytes.size();
}

inline size_t mutate_zip(uint8_t* data, size_t size, size_t max_size, unsigned seed) {
    std::minstd_rand rng(seed);
    if (rng() % 5 != 0) {
        std::optional<std::string> bytes;
        if (std::optional<ZipArchive> a = open_archive(data, size); a && !a->entries.empty()) {
            std::vector<ZipEntry>& es = a->entries;
            const size_t i = pick_entry(es, rng);
            const unsigned op = rng() % 20;
            bool ok = true;
            if (op < 16) {
                ok = load(*a, es[i]);
                if (ok) es[i].data = mutated(es[i].data);
            } else if (op < 18) {
                std::string name = mutated(es[i].name);
                name.resize(std::strlen(name.c_str()));
                if (!name.empty()) es[i].name = name;
            } else if (op < 19) {
                es.erase(es.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ZipEntry donor = es[pick_entry(es, rng)];
                ok = load(*a, donor);
                es[i].data = std::move(donor.data);
                es[i].source.reset();
            }
            if (ok) bytes = write_archive(*a, rng() % 8 == 0);
        }
        if (bytes) {
            if (size_t n = emit(*bytes, data, max_size)) return n;
        }
    }
    return LLVMFuzzerMutate(data, size, max_size);
}

// An entry of the second archive put into the first, over the entry of that name if it has one.
inline size_t cross_over_zip(const uint8_t* data1, size_t size1, const uint8_t* data2, size_t size2,
                             uint8_t* out, size_t max_out_size, unsigned seed) {
    std::minstd_rand rng(seed);
    std::optional<ZipArchive> a = open_archive(data1, size1);
    std::optional<ZipArchive> b = open_archive(data2, size2);
    if (!a || !b || b->entries.empty()) return 0;
    ZipEntry donor = b->entries[pick_entry(b->entries, rng)];
    if (!load(*b, donor)) return 0;
    auto same = std::find_if(a->entries.begin(), a->entries.end(),
                             [&](const ZipEntry& e) { return e.name == donor.name; });
    if (same != a->entries.end()) {
        *same = std::move(donor);
    } else {
        a->entries.push_back(std::move(donor));
    }
    std::optional<std::string> bytes = write_archive(*a, false);
    return bytes ? emit(*bytes, out, max_out_size) : 0;
}

}  // namespace quinzenas::fuzz

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed) {
    return quinzenas::fuzz::mutate_zip(data, size, max_size, seed);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data1, size_t size1,
                                            const uint8_t* data2, size_t size2, uint8_t* out,
                                            size_t max_out_size, unsigned int seed) {
    return quinzenas::fuzz::cross_over_zip(data1, size1, data2, size2, out, max_out_size, seed);
}
