#include <exception>
#include <iostream>
#include <new>

#include "core/stop.hpp"
#include "driver/platform.hpp"
#include "driver/run.hpp"

int main() {
    quinzenas::driver::prepare_process();
    int status = 0;
    try {
        quinzenas::driver::run();
    } catch (const quinzenas::core::Stop& stop) {
        std::cout << stop.what() << "\n";
        status = 1;
    } catch (const std::bad_alloc&) {
        std::cout << "ERRO INESPERADO:\n" << std::flush;
        std::cerr << "quinzenas: a memoria do computador acabou: feche outros programas e rode de "
                     "novo\n"
                  << std::flush;
        status = 1;
    } catch (const std::exception& e) {
        std::cout << "ERRO INESPERADO:\n" << std::flush;
        std::cerr << "quinzenas: falha inesperada: " << e.what() << "\n" << std::flush;
        status = 1;
    } catch (...) {
        std::cout << "ERRO INESPERADO:\n" << std::flush;
        std::cerr << "quinzenas: falha inesperada de tipo desconhecido\n" << std::flush;
        status = 1;
    }
    quinzenas::driver::pause_on_exit();
    return status;
}
