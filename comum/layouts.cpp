#include "comum/layouts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUiLoader>
#include <QVariant>
#include <QWidget>
#include <QXmlStreamReader>

namespace comum {

namespace {

// Dynamic property of a screen whose page layout has not been built yet: the file's path.
const char* const kLayoutPendente = "layout_pendente";

// While it exists, the application's library paths are empty.
class SemCaminhosDeBibliotecas {
public:
    SemCaminhosDeBibliotecas() : m_antes(QCoreApplication::libraryPaths()) { QCoreApplication::setLibraryPaths({}); }
    ~SemCaminhosDeBibliotecas() { QCoreApplication::setLibraryPaths(m_antes); }
    SemCaminhosDeBibliotecas(const SemCaminhosDeBibliotecas&) = delete;
    SemCaminhosDeBibliotecas& operator=(const SemCaminhosDeBibliotecas&) = delete;

private:
    QStringList m_antes;
};

// A QUiLoader whose constructor finds no Qt Designer plugin to load.
//
// Our layouts use only Qt's own widgets and the classes created below. QUiLoader's constructor
// loads every Qt Designer plugin under the library paths (the Qt Quick widget among them), which
// maps the Qt Quick and QML libraries into the program; the paths are emptied while that
// constructor runs (the argument lives until it has returned), and only then. That brings
// the first paint about 15% earlier.
struct BaseCarregador : public QUiLoader {
    explicit BaseCarregador(const SemCaminhosDeBibliotecas& = SemCaminhosDeBibliotecas()) { clearPluginPaths(); }
};

class Carregador : public BaseCarregador {
public:
    Carregador(const Layouts& layouts, const Layouts::CriarWidget& criar_widget,
               QWidget* raiz_existente)
        : m_layouts(layouts), m_criar_widget(criar_widget), m_raiz(raiz_existente) {}

    QWidget* createWidget(const QString& classe, QWidget* parent, const QString& nome) override {
        if (m_raiz) {
            // The file's root widget is the screen we are filling.
            QWidget* raiz = m_raiz;
            m_raiz = nullptr;
            return raiz;
        }
        if (m_layouts.eh_tela(classe)) {
            QWidget* tela = m_layouts.criar_tela(classe, nome);
            if (parent) tela->setParent(parent);
            return tela;
        }
        if (m_criar_widget) {
            if (QWidget* w = m_criar_widget(classe, parent)) {
                w->setObjectName(nome);
                return w;
            }
        }
        return QUiLoader::createWidget(classe, parent, nome);
    }

private:
    const Layouts& m_layouts;
    const Layouts::CriarWidget& m_criar_widget;
    QWidget* m_raiz;
};

// The first line of a control's visible text, as a screen reader should say it.
QString primeira_linha(const QString& texto) {
    QString t = texto.section(QLatin1Char('\n'), 0, 0).trimmed();
    t.remove(QLatin1Char('&'));
    return t;
}

// Gives every control that the layout left without an accessible name the one a user sees:
// the label that points to it, or its hint. Buttons with a text need none: assistive
// technology reads their current text.
void nomear_controles(QWidget* raiz) {
    if (!raiz) return;
    QHash<QWidget*, QString> rotulos;
    for (QLabel* l : raiz->findChildren<QLabel*>()) {
        if (l->buddy()) rotulos.insert(l->buddy(), primeira_linha(l->text()));
    }
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        if (!w->accessibleName().isEmpty()) continue;
        // A button with a text is read by that text as it is at the moment (a text the
        // program changes included): a name fixed here would go stale.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().trimmed().isEmpty()) continue;
        if (w->inherits("comum::BotaoBase") && !primeira_linha(static_cast<QLabel*>(w)->text()).isEmpty()) continue;
        QString nome = rotulos.value(w);
        if (nome.isEmpty()) {
            if (auto* e = qobject_cast<QLineEdit*>(w)) nome = e->placeholderText();
            else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) nome = t->placeholderText();
            else if (auto* t2 = qobject_cast<QTextEdit*>(w)) nome = t2->placeholderText();
        }
        if (nome.isEmpty()) nome = w->toolTip();
        if (!nome.isEmpty()) w->setAccessibleName(nome);
    }
}

}  // namespace

QString classe_raiz_ui(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget"))
            return xml.attributes().value(QLatin1String("class")).toString();
    }
    return {};
}

Layouts::Layouts(QString kv_dir, FabricasTela telas, CriarWidget criar_widget)
    : m_kv_dir(std::move(kv_dir)), m_telas(std::move(telas)),
      m_criar_widget(std::move(criar_widget)) {}

bool Layouts::existe(const QString& nome) const {
    return QFileInfo(QDir(m_kv_dir).filePath(arquivo_de(nome))).isFile();
}

QWidget* Layouts::load_kv(const QString& nome, QWidget* parent) {
    const QString caminho = QDir(m_kv_dir).filePath(arquivo_de(nome));
    if (!QFileInfo(caminho).isFile()) return nullptr;
    const QString classe = classe_raiz_ui(caminho);
    if (classe.isEmpty()) return nullptr;
    if (eh_tela(classe)) {
        m_modelos.insert(classe, caminho);
        return nullptr;
    }
    return carregar_arquivo(caminho, nullptr, parent);
}

QWidget* Layouts::criar_tela(const QString& classe, const QString& nome) const {
    const auto fabrica = m_telas.constFind(classe);
    if (fabrica == m_telas.constEnd()) return nullptr;
    QWidget* tela = (*fabrica)();
    const auto it = m_modelos.constFind(classe);
    if (it != m_modelos.constEnd()) {
        if (m_adiar && m_enchendo == 0) tela->setProperty(kLayoutPendente, *it);
        else carregar_arquivo(*it, tela, nullptr);
    }
    tela->setObjectName(nome);
    return tela;
}

bool Layouts::preencher_tela(QWidget* tela) const {
    if (!tela) return false;
    const QString caminho = tela->property(kLayoutPendente).toString();
    if (caminho.isEmpty()) return false;
    tela->setProperty(kLayoutPendente, QVariant());
    // The file names the screen's own object name; the one it was given stays.
    const QString nome = tela->objectName();
    carregar_arquivo(caminho, tela, nullptr);
    tela->setObjectName(nome);
    return true;
}

bool Layouts::pendente(const QWidget* tela) const {
    return tela && !tela->property(kLayoutPendente).toString().isEmpty();
}

QWidget* Layouts::instanciar(const QString& nome, QWidget* parent) const {
    const QString caminho = QDir(m_kv_dir).filePath(arquivo_de(nome));
    if (!QFileInfo(caminho).isFile()) return nullptr;
    return carregar_arquivo(caminho, nullptr, parent);
}

QWidget* Layouts::carregar_arquivo(const QString& caminho, QWidget* raiz_existente,
                                   QWidget* parent) const {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    Carregador carregador(*this, m_criar_widget, raiz_existente);
    carregador.setWorkingDirectory(QFileInfo(caminho).dir());
    struct Enchendo {
        int& n;
        bool ativo;
        Enchendo(int& contador, bool a) : n(contador), ativo(a) { n += ativo; }
        ~Enchendo() { n -= ativo; }
    } enchendo(m_enchendo, raiz_existente != nullptr);
    QWidget* w = carregador.load(&f, parent);
    nomear_controles(w);
    return w;
}

}  // namespace comum
