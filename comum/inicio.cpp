#include "comum/inicio.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#ifdef CLINICA_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace comum {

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
