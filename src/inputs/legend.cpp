/*
 * Reads the "legenda" section, which names the fortnight slide's shapes that show each legend
 * colour. read_legend builds one LegendShape for each activity and status, in JSON_KEY then
 * STATUS_ENTRIES order, and takes the colours from tables that must already hold those keys.
 * add_late_legend appends the "atrasado" shape to tables.legend and needs add_late_colours to have
 * filled the late keys first. Otherwise the .at lookups throw std::out_of_range.
 */
#include "inputs/legend.hpp"

#include <string>

#include "core/stop.hpp"
#include "inputs/colours.hpp"
#include "inputs/json_file.hpp"

namespace quinzenas::inputs {

namespace {

using core::Stop;
using nlohmann::json;

// The message carries an example of the expected shape, so the user sees what to write.
void require_object(const json& v, const std::string& path, const std::string& example) {
    if (v.is_object()) return;
    throw Stop("o campo '" + path + "' no JSON de cores deve ser um objeto, como " + example +
               " (valor: " + shown_json(v) + ").");
}

std::string shape_name(const json& v, const std::string& path) {
    // An empty name is refused along with any value that is not a text.
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
        throw Stop("o campo '" + path +
                   "' no JSON de cores deve ser o nome de uma forma do slide de quinzena, como o "
                   "painel de selecao do programa de apresentacoes o mostra (valor: " +
                   shown_json(v) + ").");
    }
    return v.get<std::string>();
}

}  // namespace

std::vector<LegendShape> read_legend(const json& doc, const ColourTables& tables) {
    const auto section = doc.find("legenda");
    // Without the section the result is empty. A present section that lacks any activity or status
    // is a Stop from required_field.
    if (section == doc.end()) return {};
    require_object(*section, "legenda",
                   "{\"geotecnia\": {\"andamento\": \"Retangulo 1\", \"concluido\": \"Retangulo "
                   "2\"}, ...}");
    std::vector<LegendShape> out;
    // One shape for each colour of the three activity sections. A shape of another table of
    // colours is one more optional key of this section, read after these.
    for (const ActivitySection& a : JSON_KEY) {
        // For example, path is "legenda.geotecnia" and key is "legenda.geotecnia.andamento".
        const std::string path = std::string("legenda.") + a.section;
        const json& names = required_field(*section, "legenda", a.section);
        require_object(names, path,
                       "{\"andamento\": \"Retangulo 1\", \"concluido\": \"Retangulo 2\"}");
        for (const core::Status st : STATUS_ENTRIES) {
            const char* status = core::status_name(st);
            const std::string key = path + "." + status;
            const core::ColourKey colour{a.act, st};
            // This yields six shapes in all. Reading the colours with .at means a missing table
            // entry throws instead of inserting a blank colour.
            out.push_back({key, shape_name(required_field(names, path, status), key),
                           tables.color_hex.at(colour), tables.border_hex.at(colour)});
        }
    }
    return out;
}

void add_late_legend(ColourTables& tables, const json& doc) {
    const auto section = doc.find("legenda");
    // A section that is not an object is skipped here; read_legend is the one that reports it.
    if (section == doc.end() || !section->is_object()) return;
    const auto name = section->find("atrasado");
    if (name == section->end()) return;
    const std::string key = "legenda.atrasado";
    // add_late_colours writes the same late colours under every activity, so the geotecnia key
    // stands for all of them.
    const core::ColourKey late{core::Activity::geo, core::Status::atrasado};
    tables.legend.push_back(
        {key, shape_name(*name, key), tables.color_hex.at(late), tables.border_hex.at(late)});
}

}  // namespace quinzenas::inputs
