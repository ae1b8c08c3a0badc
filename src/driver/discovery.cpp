/*
 * Finds the run's three inputs in one folder by matching entry names against simple "*" patterns,
 * and requires exactly one file for each input.
 */
#include "driver/discovery.hpp"

#include <algorithm>

#include "core/listing.hpp"
#include "core/paths.hpp"
#include "core/stop.hpp"
#include "driver/platform.hpp"

namespace quinzenas::driver {

namespace {

using core::Stop;

}  // namespace

bool matches_pattern(const std::string& pattern, const std::string& name) {
    // A name that starts with a dot never matches, even against "*".
    if (name.starts_with('.')) return false;
    // Greedy matcher with one backtrack point: the last "*" seen.
    size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (star != std::string::npos) {
            // On a mismatch after a star, that star takes one more character and matching resumes.
            // For "a*b" against "axb", 'b' fails on 'x', the star takes 'x', and 'b' then matches,
            // so the result is true.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars match nothing, so "*.json*" still matches "cores.json".
    return p == pattern.size();
}

std::string find_one(const std::vector<std::string>& patterns, const std::string& folder,
                     const std::string& label, const std::optional<std::string>& exclude_suffix) {
    const std::vector<std::string> names = folder_entries(folder);
    std::vector<std::string> candidates;
    for (const std::string& pattern : patterns) {
        for (const std::string& name : names) {
            // Names that begin with "~$" are skipped even when they match the pattern.
            if (!matches_pattern(pattern, name) || name.starts_with("~$")) continue;
            // For example, with the suffix "_ATUALIZADO.pptx", a folder holding a.pptx and
            // a_ATUALIZADO.pptx yields only a.pptx.
            if (exclude_suffix && name.ends_with(*exclude_suffix)) continue;
            candidates.push_back(core::join_path(folder, name));
        }
    }
    std::sort(candidates.begin(), candidates.end());
    // A name that matches more than one pattern, such as cores.json under both "cores.json" and
    // "*.json", is counted only once.
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    if (candidates.empty()) {
        throw Stop("nenhum arquivo " + label + " encontrado na pasta:\n  " + folder +
                   "\nColoque um arquivo " + label + " nessa pasta e execute novamente.");
    }
    if (candidates.size() > 1) {
        throw Stop("mais de um arquivo " + label +
                   " encontrado na pasta:" + core::listing(candidates) +
                   "\nDeixe apenas UM arquivo " + label + " na pasta e execute novamente.");
    }
    return candidates.front();
}

Inputs find_inputs(const std::string& folder) {
    Inputs in;
    // The candidates of both patterns are pooled, so "cores.json" gets no precedence. A folder
    // with cores.json and one other .json file is a Stop.
    in.colours = find_one({"cores.json", "*.json"}, folder, ".json (cores)", std::nullopt);
    in.workbook = find_one({"*.xlsx"}, folder, ".xlsx (planilha)", std::nullopt);
    in.template_deck = find_one({"*.pptx"}, folder, ".pptx (modelo)", "_ATUALIZADO.pptx");
    return in;
}

}  // namespace quinzenas::driver
