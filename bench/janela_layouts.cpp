// A second reference for the start-up benchmark: the least a program's first screen asks for
// as our programs are made. Qt's layout loader builds the first screen from the program's own
// .ui files under the program's own stylesheet, in the program's order, with the start-up
// helpers both programs use (comum/inicio), and the window is shown. Nothing else: no data
// folder, no log, no preferences, none of the programs' own code in their screens (their
// classes, all named "...Page", are made as plain widgets).
//
// Run from the program's assembled folder (it reads the layouts and the stylesheet there):
//   janela_layouts clinica     the clinic program's environment selection screen and side menu
//   janela_layouts quelvara    the calculator's opening screen

#include "comum/inicio.h"
#include "comum/theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QUiLoader>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>

namespace {

// As the programs do: the library paths are empty while QUiLoader's constructor runs, so that
// it loads no Qt Designer plugin (the layouts need none).
struct SemCaminhos {
    QStringList antes = QCoreApplication::libraryPaths();
    SemCaminhos() { QCoreApplication::setLibraryPaths({}); }
    ~SemCaminhos() { QCoreApplication::setLibraryPaths(antes); }
};

struct Carregador : QUiLoader {
    explicit Carregador(const SemCaminhos& = SemCaminhos()) { clearPluginPaths(); }
    QWidget* createWidget(const QString& classe, QWidget* pai, const QString& nome) override {
        if (!classe.endsWith(QLatin1String("Page"))) return QUiLoader::createWidget(classe, pai, nome);
        auto* tela = new QWidget(pai);
        tela->setObjectName(nome);
        return tela;
    }
};

QWidget* carregar(Carregador& carregador, const QString& arquivo, QWidget* pai) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    return carregador.load(&f, pai);
}

// Loads a page's content inside the placeholder the main layout holds for it. Made there, each
// widget takes the window's stylesheet once, as the programs' widgets do.
void encaixar(Carregador& carregador, const QString& arquivo, QWidget* lugar) {
    if (!lugar) return;
    auto* caixa = new QVBoxLayout(lugar);
    caixa->setContentsMargins(0, 0, 0, 0);
    if (QWidget* conteudo = carregar(carregador, arquivo, lugar)) caixa->addWidget(conteudo);
}

// The clinic program: stylesheet first, then the main layout, its side menu and the environment
// selection page.
QWidget* clinica(QWidget& janela, Carregador& carregador) {
    QFile qss(QStringLiteral("tema.qss"));
    if (qss.open(QIODevice::ReadOnly))
        janela.setStyleSheet(comum::aplicar_theme_qss(QString::fromUtf8(qss.readAll()), comum::criar_theme(&janela))
                                 .replace(QStringLiteral("@BASE@"), QDir::currentPath()));
    janela.setMinimumSize(960, 620);
    janela.resize(1180, 760);
    QWidget* raiz = carregar(carregador, QStringLiteral("kv/main_saas.ui"), &janela);
    if (!raiz) return nullptr;
    encaixar(carregador, QStringLiteral("kv/saas_menupage.ui"), raiz->findChild<QWidget*>(QStringLiteral("menupage")));
    if (auto* pilha = raiz->findChild<QStackedWidget*>(QStringLiteral("screen_manager"))) {
        auto* pagina = new QWidget(pilha);
        pilha->addWidget(pagina);
        pilha->setCurrentWidget(pagina);
        encaixar(carregador, QStringLiteral("kv/ambiente_select.ui"), pagina);
    }
    return raiz;
}

// The calculator: the main layout, then the stylesheet it holds, then the opening page.
QWidget* quelvara(QWidget& janela, Carregador& carregador) {
    janela.resize(420, 760);
    janela.setMinimumSize(320, 480);
    QWidget* raiz = carregar(carregador, QStringLiteral("main.ui"), nullptr);
    if (!raiz) return nullptr;
    QString qss = comum::aplicar_theme_qss(raiz->property("estilo").toString(), comum::criar_theme(&janela));
    qss.replace(QStringLiteral("url(icones/"), QStringLiteral("url(") + QDir::currentPath() + QStringLiteral("/icones/"));
    janela.setStyleSheet(qss);
    QWidget* inicial = raiz->findChild<QWidget*>(QStringLiteral("inicialpage"));
    encaixar(carregador, QStringLiteral("kv/inicialpage.ui"), inicial);
    if (auto* pilha = raiz->findChild<QStackedWidget*>(QStringLiteral("screen_manager")); pilha && inicial)
        pilha->setCurrentWidget(inicial);
    return raiz;
}

}  // namespace

int main(int argc, char** argv) {
    const bool calculadora = argc > 1 && std::strcmp(argv[1], "quelvara") == 0;
    const auto fontes = comum::preparar_fontes();
    QApplication app(argc, argv);
    QWidget janela;
    janela.setWindowTitle(QStringLiteral("Janela"));
    Carregador carregador;
    QWidget* raiz = calculadora ? quelvara(janela, carregador) : clinica(janela, carregador);
    if (!raiz) return 1;
    auto* caixa = new QVBoxLayout(&janela);
    caixa->setContentsMargins(0, 0, 0, 0);
    caixa->addWidget(raiz);
    janela.show();
    return QApplication::exec();
}
