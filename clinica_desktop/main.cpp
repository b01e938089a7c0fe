// clinica_desktop: the clinic program.

#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/main_app.h"
#include "comum/log.h"
#include "comum/inicio.h"
#include "comum/versao.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    comum::preparar_processo();
    if (comum::responder_versao(argc, argv, "clinica_desktop", CLINICA_VERSAO)) return 0;

    // Fonts load on another core while QApplication is made: the first paint ~10% earlier.
    const auto fontes = comum::preparar_fontes();
    QApplication app(argc, argv);
    comum::instalar_traducoes_qt();
    comum::instalar_icone();
    comum::instalar_fonte();
    // Both names make the user's data folder (used when the program's folder is read-only).
    QApplication::setOrganizationName(QStringLiteral("Quelvara"));
    QApplication::setApplicationName(QStringLiteral("clinica_desktop"));
    // Ties the windows to the menu entry (its name and icon) where the desktop asks for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("br.com.quelvara.clinica_desktop"));
    // The resource base is the executable's own folder; relative paths resolve there.
    const QString base = QCoreApplication::applicationDirPath();
    QDir::setCurrent(base);
    comum::log_linha(QStringLiteral("[DADOS] Pasta de dados: %1")
                         .arg(QDir::toNativeSeparators(storage::raiz_dados(base).caminho)));

    MainApp main_app(base);
    QObject::connect(&app, &QApplication::aboutToQuit, &main_app, &MainApp::on_stop);
    main_app.iniciar();
    return QApplication::exec();
}
