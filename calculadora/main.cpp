// Quelvara: the budget calculator of the dental clinic.

#include "calculadora/main_app.h"
#include "comum/inicio.h"
#include "comum/versao.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (comum::responder_versao(argc, argv, "Quelvara", CLINICA_VERSAO)) return 0;

    const auto fontes = comum::preparar_fontes();
    // About what the heap grows by until the first screen is shown (1.4 MB in all, measured).
    comum::reservar_memoria(std::size_t{1280} * 1024);
    QApplication app(argc, argv);
    const auto preparo = comum::preparar_apos_aplicacao();
    QApplication::setApplicationName(calculadora::MainApp::title);
    calculadora::MainApp main_app(calculadora::detectar_base());
    if (!main_app.iniciar()) return 1;
    return QApplication::exec();
}
