#include "comum/inicio.h"

#include "comum/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#ifdef CLINICA_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace comum {

void preparar_processo() {
#if defined(__MINGW32__)
    // Read by Qt once, when the process compiles its first pattern: set before anything else,
    // and over any value of the user's environment (JIT on would bring the crash back).
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
#endif
}

void instalar_icone() {
    // One picture per size (named by its size in pixels): each window and the task bar take
    // the size they draw at instead of scaling one picture.
    QIcon icone;
    const QDir pasta(QStringLiteral(":/comum/icone"));
    for (const QString& nome : pasta.entryList(QDir::Files)) {
        const int lado = QFileInfo(nome).baseName().toInt();
        if (lado > 0) icone.addFile(pasta.filePath(nome), QSize(lado, lado));
    }
    if (icone.isNull()) {
        log_linha(QStringLiteral("[INICIO] Aviso: o ícone do programa não está nos recursos"));
        return;
    }
    QGuiApplication::setWindowIcon(icone);
}

QString instalar_fonte() {
    const QString familia = QStringLiteral("DejaVu Sans");
#ifdef CLINICA_FONTE_EMBUTIDA
    for (const QString& arquivo : {QStringLiteral(":/comum/fontes/DejaVuSans.ttf"), QStringLiteral(":/comum/fontes/DejaVuSans-Bold.ttf")}) {
        if (QFontDatabase::addApplicationFont(arquivo) < 0)
            log_linha(QStringLiteral("[INICIO] Aviso: a fonte %1 não pôde ser carregada").arg(arquivo));
    }
#endif
    // Only the family changes: the size stays the system's.
    QFont fonte = QGuiApplication::font();
    fonte.setFamilies({familia});
    fonte.setStyleHint(QFont::SansSerif);
    QGuiApplication::setFont(fonte);
    return QFontInfo(QGuiApplication::font()).family();
}

std::future<void> preparar_fontes() {
#ifdef CLINICA_FONTCONFIG
    // fontconfig's initialisation is thread-safe: when Qt asks for it meanwhile, one of the two
    // loaded configurations is kept and the other dropped.
    return std::async(std::launch::async, [] { FcInit(); });
#else
    return {};
#endif
}

bool instalar_traducoes_qt() {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"));
    for (const QString& pasta : {beside, QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        auto* traducao = new QTranslator(app);
        if (traducao->load(QStringLiteral("qtbase_pt_BR"), pasta) && QCoreApplication::installTranslator(traducao))
            return true;
        delete traducao;
    }
    return false;
}

}  // namespace comum
