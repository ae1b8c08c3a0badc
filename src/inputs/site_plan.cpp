#include "inputs/site_plan.hpp"

#include <cmath>
#include <unordered_map>

#include "core/quote.hpp"
#include "core/stop.hpp"

namespace quinzenas::inputs {

namespace {

using core::Stop;
using nlohmann::json;

// A value as the messages show it: as JSON, cut and escaped like any value quoted.
std::string shown(const json& v) {
    return core::shown(v.dump(-1, ' ', false, json::error_handler_t::replace));
}

[[noreturn]] void fail(const std::string& key, const std::string& expected, const json& v) {
    throw Stop("o campo '" + key + "' no JSON de cores deve ser " + expected +
               " (valor: " + shown(v) + ").");
}

const json& field(const json& obj, const std::string& object_key, const char* name) {
    const auto it = obj.find(name);
    if (it == obj.end()) {
        throw Stop("falta o campo '" + std::string(name) + "' em \"" + object_key +
                   "\" no JSON de cores.");
    }
    return *it;
}

// The JSON reader gives only finite numbers; a document built otherwise is checked all the same.
double finite_number(const json& v, const std::string& key) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) fail(key, "um numero finito", v);
    return v.get<double>();
}

double positive_size(const json& v, const std::string& key) {
    if (!v.is_number() || !(v.get<double>() > 0) || !std::isfinite(v.get<double>())) {
        fail(key, "um numero maior que zero (o tamanho da imagem em pixels)", v);
    }
    return v.get<double>();
}

long long first_column(const json& v, const std::string& key) {
    const std::string expected =
        "um numero inteiro de 0 a " + std::to_string(MAX_FIRST_COLUMN) +
        " (o numero da coluna da grade da primeira posicao de \"colunas_x\")";
    if (!v.is_number()) fail(key, expected, v);
    const double d = v.get<double>();
    if (!(d >= 0 && d <= static_cast<double>(MAX_FIRST_COLUMN)) || std::trunc(d) != d) {
        fail(key, expected, v);
    }
    return static_cast<long long>(d);
}

// A row label as the quadrant codes write it: capital letters and digits.
bool is_row_label(const std::string& label) {
    if (label.empty()) return false;
    for (const char c : label) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

PlanPicture read_picture(const json& entry, const std::string& key) {
    if (!entry.is_object()) {
        fail(key,
             "um objeto ({ ... }) com os campos \"nome\", \"largura_px\", \"altura_px\", "
             "\"primeira_coluna\", \"colunas_x\" e \"linhas_y\"",
             entry);
    }
    PlanPicture p;
    const json& name = field(entry, key, "nome");
    if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
        fail(key + ".nome",
             "o nome de uma imagem do slide de quinzena, como o painel de selecao do programa de "
             "apresentacoes o mostra",
             name);
    }
    p.name = name.get<std::string>();
    p.width_px = positive_size(field(entry, key, "largura_px"), key + ".largura_px");
    p.height_px = positive_size(field(entry, key, "altura_px"), key + ".altura_px");
    p.first_col = first_column(field(entry, key, "primeira_coluna"), key + ".primeira_coluna");

    const json& cols = field(entry, key, "colunas_x");
    if (!cols.is_array() || cols.size() < 2) {
        fail(key + ".colunas_x",
             "uma lista de pelo menos duas posicoes x em pixels, uma por coluna da grade, como "
             "[102.1, 152.3]",
             cols);
    }
    for (std::size_t i = 0; i < cols.size(); ++i) {
        p.col_x.push_back(
            finite_number(cols[i], key + ".colunas_x[" + std::to_string(i + 1) + "]"));
    }

    const json& rows = field(entry, key, "linhas_y");
    if (!rows.is_object() || rows.empty()) {
        fail(key + ".linhas_y",
             "um objeto com a posicao y em pixels de cada linha da grade, como {\"D\": 88.8, "
             "\"C\": 178.3}",
             rows);
    }
    for (const auto& [label, y] : rows.items()) {
        if (!is_row_label(label)) {
            throw Stop("a linha " + core::quote(label) + " de '" + key +
                       ".linhas_y' no JSON de cores nao e escrita como nos codigos dos "
                       "quadrantes: use so letras maiusculas e algarismos, como \"B1\".");
        }
        p.row_y.emplace_back(label, finite_number(y, key + ".linhas_y." + label));
    }
    return p;
}

}  // namespace

std::vector<PlanPicture> read_site_plan(const json& doc) {
    const auto section = doc.find("planta");
    if (section == doc.end()) return {};
    if (!section->is_object()) {
        fail("planta", "um objeto com a lista \"imagens\", como {\"imagens\": [ ... ]}", *section);
    }
    const json& images = field(*section, "planta", "imagens");
    if (!images.is_array() || images.empty()) {
        fail("planta.imagens", "uma lista com uma ou mais imagens, como [{ ... }, { ... }]",
             images);
    }
    std::vector<PlanPicture> out;
    std::unordered_map<std::string, std::size_t> named;  // name to its picture, from 1
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string key = "planta.imagens[" + std::to_string(i + 1) + "]";
        out.push_back(read_picture(images[i], key));
        const auto [earlier, added] = named.emplace(out.back().name, i + 1);
        if (!added) {
            throw Stop("o campo '" + key + ".nome' no JSON de cores repete o nome " +
                       core::quote(out.back().name) + " de 'planta.imagens[" +
                       std::to_string(earlier->second) +
                       "].nome': cada imagem da planta e outra imagem do slide de quinzena.");
        }
    }
    return out;
}

}  // namespace quinzenas::inputs
