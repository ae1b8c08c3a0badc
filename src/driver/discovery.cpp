#include "driver/discovery.hpp"

#include <algorithm>

#include "core/listing.hpp"
#include "core/paths.hpp"
#include "core/stop.hpp"
#include "core/text.hpp"
#include "driver/platform.hpp"

namespace quinzenas::driver {

namespace {

using core::Stop;

// `name` with its extension (from its last ".") in lower case.
std::string with_lower_extension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name;
    std::string lowered = name;
    for (std::size_t i = dot; i < lowered.size(); ++i) lowered[i] = core::ascii_lower(lowered[i]);
    return lowered;
}

// Whether the rules of `find_one` take an entry of this name.
bool taken(const std::vector<std::string>& patterns, const std::string& name,
           const std::optional<std::string>& exclude_suffix) {
    if (name.starts_with("~$") || (exclude_suffix && name.ends_with(*exclude_suffix))) {
        return false;
    }
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& p) { return matches_pattern(p, name); });
}

// A line for the planner when the entry `name`, not taken, would have been but for the case of
// its extension or one extension more at its end (a "cores.json.txt" whose ".txt" Explorer
// hides): it names the file and what to rename it to. Empty for any other entry.
std::string near_miss(const std::vector<std::string>& patterns, const std::string& name,
                      const std::optional<std::string>& exclude_suffix) {
    if (taken(patterns, name, exclude_suffix)) return "";
    const std::string lowered = with_lower_extension(name);
    if (taken(patterns, lowered, exclude_suffix)) {
        return "\nO arquivo " + name +
               ", nessa pasta, so nao foi usado porque a extensao deve estar em letras "
               "minusculas: renomeie-o para " +
               lowered + ".";
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return "";
    const std::string shorter = with_lower_extension(name.substr(0, dot));
    if (shorter.find('.') == std::string::npos || !taken(patterns, shorter, exclude_suffix)) {
        return "";
    }
    return "\nO arquivo " + name + ", nessa pasta, so nao foi usado porque o nome termina em " +
           name.substr(dot) + ": renomeie-o para " + shorter +
           " (o Explorador de Arquivos costuma esconder o fim do nome: para ve-lo, marque "
           "\"Extensoes de nomes de arquivos\" no menu Exibir).";
}

}  // namespace

bool matches_pattern(const std::string& pattern, const std::string& name) {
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
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::string find_one(const std::vector<std::string>& patterns, const std::string& folder,
                     const std::string& label, const std::optional<std::string>& exclude_suffix) {
    const std::vector<std::string> names = folder_entries(folder);
    std::vector<std::string> candidates;
    for (const std::string& pattern : patterns) {
        for (const std::string& name : names) {
            if (!matches_pattern(pattern, name) || name.starts_with("~$")) continue;
            if (exclude_suffix && name.ends_with(*exclude_suffix)) continue;
            candidates.push_back(core::join_path(folder, name));
        }
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    if (candidates.empty()) {
        std::vector<std::string> near_names = names;
        std::sort(near_names.begin(), near_names.end());
        std::string near_misses;
        for (const std::string& name : near_names) {
            near_misses += near_miss(patterns, name, exclude_suffix);
        }
        throw Stop("nenhum arquivo " + label + " encontrado na pasta:\n  " + folder +
                   "\nColoque um arquivo " + label + " nessa pasta e execute novamente." +
                   near_misses);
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
    in.colours = find_one({"cores.json", "*.json"}, folder, ".json (cores)", std::nullopt);
    in.workbook = find_one({"*.xlsx"}, folder, ".xlsx (planilha)", std::nullopt);
    in.template_deck = find_one({"*.pptx"}, folder, ".pptx (modelo)", "_ATUALIZADO.pptx");
    return in;
}

}  // namespace quinzenas::driver
