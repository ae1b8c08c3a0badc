/*
 * Reads the "planta" section of the colours JSON into a SitePlan and ends the read with an error
 * naming the key at fault. read_site_plan walks "imagens" in order and passes each entry, with its
 * key from picture_key, to read_picture. read_picture checks the name, the optional pixel sizes,
 * the first grid column, the column x list (finite numbers, at least two, strictly growing) and
 * the row y object (labels of capital letters and digits). Picture names must differ across the
 * section. A missing section gives an empty plan.
 */
#include "inputs/site_plan.hpp"

#include <cmath>
#include <unordered_map>

#include "core/number_text.hpp"
#include "core/quote.hpp"
#include "core/stop.hpp"
#include "inputs/json_file.hpp"

namespace quinzenas::inputs {

namespace {

using core::Stop;
using nlohmann::json;

// The JSON reader gives only finite numbers; a document built otherwise is checked all the same.
double finite_number(const json& v, const std::string& key) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) wrong_value(key, "um numero finito", v);
    return v.get<double>();
}

double positive_size(const json& v, const std::string& key) {
    // The test is negated so that NaN fails it too, and the finite test rejects infinity. So 0, -3
    // and NaN are refused, while 0.5 passes.
    if (!v.is_number() || !(v.get<double>() > 0) || !std::isfinite(v.get<double>())) {
        wrong_value(key, "um numero maior que zero (o tamanho da imagem em pixels)", v);
    }
    return v.get<double>();
}

long long first_column(const json& v, const std::string& key) {
    const std::string expected =
        "um numero inteiro de 0 a " + std::to_string(MAX_FIRST_COLUMN) +
        " (o numero da coluna da grade da primeira posicao de \"colunas_x\")";
    if (!v.is_number()) wrong_value(key, expected, v);
    const double d = v.get<double>();
    // The negated range test also rejects NaN, and the trunc test rejects fractions. For example
    // 2.5 fails and 3.0 gives 3. Anything above MAX_FIRST_COLUMN fails as well.
    if (!(d >= 0 && d <= static_cast<double>(MAX_FIRST_COLUMN)) || std::trunc(d) != d) {
        wrong_value(key, expected, v);
    }
    return static_cast<long long>(d);
}

// A row label as the quadrant codes write it: capital letters and digits.
bool is_row_label(const std::string& label) {
    // An empty label is refused. "B1" passes, but "b1" and "B 1" do not.
    if (label.empty()) return false;
    for (const char c : label) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Grid columns lie left to right in the order of their numbers: an x that does not grow is a typo
// (1400 for 1040, a decimal comma that makes two numbers of one) or the columns listed right to
// left, which would draw the plan mirrored.
void require_increasing(const PlanPicture& p, const std::string& key) {
    for (std::size_t i = 1; i < p.col_x.size(); ++i) {
        // An x equal to the one before counts as not growing. With [100, 100] the second entry
        // fails.
        if (p.col_x[i] > p.col_x[i - 1]) continue;
        // The key index counts from 1, but the grid column adds the 0-based index to first_col.
        // With first_col 3 and i = 1 this names "coluna 4" at colunas_x[2] and "coluna 3" at
        // colunas_x[1].
        const auto column = [&](std::size_t at) {
            return "coluna " + std::to_string(p.first_col + static_cast<long long>(at)) + ", x " +
                   core::number_text(p.col_x[at]) + " em '" + key + ".colunas_x[" +
                   std::to_string(at + 1) + "]'";
        };
        throw Stop("o campo '" + key +
                   ".colunas_x' no JSON de cores deve ter as posicoes x em ordem crescente, "
                   "uma por coluna da grade da esquerda para a direita, mas a " +
                   column(i) + " nao fica a direita da " + column(i - 1) +
                   ": confira esses numeros (um digito trocado, uma virgula no lugar do ponto "
                   "decimal, as colunas listadas da direita para a esquerda).");
    }
}

PlanPicture read_picture(const json& entry, const std::string& key) {
    if (!entry.is_object()) {
        wrong_value(key,
                    "um objeto ({ ... }) com os campos \"nome\", \"largura_px\", \"altura_px\", "
                    "\"primeira_coluna\", \"colunas_x\" e \"linhas_y\"",
                    entry);
    }
    PlanPicture p;
    const json& name = required_field(entry, key, "nome");
    if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
        wrong_value(
            key + ".nome",
            "o nome de uma imagem do slide de quinzena, como o painel de selecao do programa de "
            "apresentacoes o mostra",
            name);
    }
    p.name = name.get<std::string>();
    // Read from the picture's image when left out (deck::sized_pictures).
    if (const auto w = entry.find("largura_px"); w != entry.end()) {
        p.width_px = positive_size(*w, key + ".largura_px");
    }
    if (const auto h = entry.find("altura_px"); h != entry.end()) {
        p.height_px = positive_size(*h, key + ".altura_px");
    }
    p.first_col =
        first_column(required_field(entry, key, "primeira_coluna"), key + ".primeira_coluna");

    const json& cols = required_field(entry, key, "colunas_x");
    // A non-array is refused here too, before any element is read.
    if (!cols.is_array() || cols.size() < 2) {
        wrong_value(
            key + ".colunas_x",
            "uma lista de pelo menos duas posicoes x em pixels, uma por coluna da grade, como "
            "[102.1, 152.3]",
            cols);
    }
    for (std::size_t i = 0; i < cols.size(); ++i) {
        p.col_x.push_back(
            finite_number(cols[i], key + ".colunas_x[" + std::to_string(i + 1) + "]"));
    }
    // This must run after every x has been checked as finite, so the comparisons only ever see
    // real numbers.
    require_increasing(p, key);

    const json& rows = required_field(entry, key, "linhas_y");
    if (!rows.is_object() || rows.empty()) {
        wrong_value(
            key + ".linhas_y",
            "um objeto com a posicao y em pixels de cada linha da grade, como {\"D\": 88.8, "
            "\"C\": 178.3}",
            rows);
    }
    // nlohmann::json's default objects are map-backed, so labels come in sorted key order rather
    // than the file's order, and a label can occur only once.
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

// The index counts from 0, while the key counts from 1: index 0 gives "planta.imagens[1]".
std::string picture_key(std::size_t index) {
    return "planta.imagens[" + std::to_string(index + 1) + "]";
}

SitePlan read_site_plan(const json& doc) {
    const auto section = doc.find("planta");
    // A file without "planta" yields no pictures and check false.
    if (section == doc.end()) return {};
    if (!section->is_object()) {
        wrong_value("planta", "um objeto com a lista \"imagens\", como {\"imagens\": [ ... ]}",
                    *section);
    }
    SitePlan plan;
    // "conferir" is optional. When it is true, a missing "imagens" is reported here with its own
    // message, before required_field can give a generic one.
    if (const auto check = section->find("conferir"); check != section->end()) {
        if (!check->is_boolean()) {
            wrong_value(
                "planta.conferir",
                "true (o slide de conferencia da planta, para conferir a descricao) ou false",
                *check);
        }
        plan.check = check->get<bool>();
        if (plan.check && !section->contains("imagens")) {
            throw Stop(
                "o campo 'planta.conferir' no JSON de cores pede o slide que confere as imagens "
                "descritas em 'planta.imagens', mas falta esse campo: a planta propria do "
                "programa (sem a secao \"planta\") nao precisa de conferencia. Descreva as "
                "imagens da planta ou tire a secao \"planta\".");
        }
    }
    // "imagens" is required whenever the section exists, even when "conferir" is false or left
    // out.
    const json& images = required_field(*section, "planta", "imagens");
    if (!images.is_array() || images.empty()) {
        wrong_value("planta.imagens", "uma lista com uma ou mais imagens, como [{ ... }, { ... }]",
                    images);
    }
    std::vector<PlanPicture>& out = plan.pictures;
    std::unordered_map<std::string, std::size_t> named;  // name to its picture's index
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string key = picture_key(i);
        out.push_back(read_picture(images[i], key));
        // emplace keeps the first index for a name. If pictures 1 and 3 share a name, the error is
        // raised on imagens[3] and names imagens[1].
        const auto [earlier, added] = named.emplace(out.back().name, i);
        if (!added) {
            throw Stop("o campo '" + key + ".nome' no JSON de cores repete o nome " +
                       core::quote(out.back().name) + " de '" + picture_key(earlier->second) +
                       ".nome': cada imagem da planta e outra imagem do slide de quinzena.");
        }
    }
    return plan;
}

}  // namespace quinzenas::inputs
