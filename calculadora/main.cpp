// Quelvara: the budget calculator of the dental clinic.

#include "calculadora/main_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(calculadora::MainApp::title);
    calculadora::MainApp main_app(calculadora::detectar_base());
    if (!main_app.iniciar()) return 1;
    return QApplication::exec();
}
