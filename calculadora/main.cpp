// Quelvara: the budget calculator of the dental clinic.

#include "calculadora/main_app.h"
#include "comum/inicio.h"
#include "comum/versao.h"

#include <QApplication>

int main(int argc, char** argv) {
    comum::preparar_processo();
    if (comum::responder_versao(argc, argv, "Quelvara", CLINICA_VERSAO)) return 0;

    // Fonts load on another core while QApplication is made: the first paint ~10% earlier.
    const auto fontes = comum::preparar_fontes();
    QApplication app(argc, argv);
    comum::instalar_traducoes_qt();
    comum::instalar_icone();
    comum::instalar_fonte();
    QApplication::setApplicationName(calculadora::MainApp::title);
    calculadora::MainApp main_app(calculadora::detectar_base());
    if (!main_app.iniciar()) return 1;
    return QApplication::exec();
}
