#include <exception>
#include <iostream>
#include <new>

#include "core/stop.hpp"
#include "driver/platform.hpp"
#include "driver/run.hpp"

namespace {

// The first line of the diagnostic of the unexpected-error path: most such failures are a
// mistake in one of the planner's files, which the line after it names (a cell of the workbook,
// a key of the colours file, a file), or a file the system would not let the program use.
constexpr const char* WHAT_TO_DO =
    "Corrija o que a linha abaixo aponta (a celula, a chave ou o arquivo) e execute novamente:\n";

// The diagnostic of the unexpected failure being handled, on standard error. Called only from a
// handler; it writes without building strings, as the failure may be that memory ran out.
void explain_unexpected() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        std::cerr << "quinzenas: a memoria do computador acabou: feche outros programas e rode de "
                     "novo\n";
    } catch (const std::exception& e) {
        std::cerr << WHAT_TO_DO << e.what() << "\n";
    } catch (...) {
        std::cerr << WHAT_TO_DO << "falha de tipo desconhecido\n";
    }
    std::cerr << std::flush;
}

}  // namespace

int main() {
    quinzenas::driver::prepare_process();
    int status = 0;
    try {
        quinzenas::driver::run();
    } catch (const quinzenas::core::Stop& stop) {
        std::cout << "ERRO: " << stop.what() << "\n";
        status = 1;
    } catch (...) {
        std::cout << "ERRO INESPERADO:\n" << std::flush;
        explain_unexpected();
        status = 1;
    }
    quinzenas::driver::pause_on_exit();
    return status;
}
