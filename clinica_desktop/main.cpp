// clinica_desktop: the clinic program.

#include "clinica_desktop/main_app.h"
#include "comum/versao.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    if (comum::responder_versao(argc, argv, "clinica_desktop", CLINICA_VERSAO)) return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("clinica_desktop"));
    // The resource base is the executable's own folder; relative paths resolve there.
    const QString base = QCoreApplication::applicationDirPath();
    QDir::setCurrent(base);

    MainApp main_app(base);
    QObject::connect(&app, &QApplication::aboutToQuit, &main_app, &MainApp::on_stop);
    main_app.iniciar();
    return QApplication::exec();
}
