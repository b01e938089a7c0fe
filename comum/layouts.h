#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QWidget;

namespace comum {

// Layout files (Qt Designer .ui) of one program's `kv` folder.
//
// A page layout's root widget has a screen class (FichaPage, MenuPage, ...): loading it only
// remembers the file as that class's content, and every screen of that class created later
// (by the main layout or by code) is filled from it. Any other layout (the main one) is
// instantiated and its root widget returned.
class Layouts {
public:
    // Screen classes by name, each with a function that creates an empty screen.
    using FabricasTela = QHash<QString, std::function<QWidget*()>>;
    // Creates another custom widget (buttons, hotspots), or nullptr to let Qt create it.
    using CriarWidget = std::function<QWidget*(const QString& classe, QWidget* parent)>;

    Layouts(QString kv_dir, FabricasTela telas, CriarWidget criar_widget);

    // True when kv/<nome>.ui exists.
    bool existe(const QString& nome) const;
    // File name as the log lines show it ("fichapage.ui").
    static QString arquivo_de(const QString& nome) { return nome + QStringLiteral(".ui"); }

    // Loads kv/<nome>.ui. Returns the root widget of a main layout, nullptr for a page layout
    // (remembered as its class's content), for a missing file or for an unreadable one.
    // `parent`, when given, receives the main layout's root before its widgets are created, so
    // they take the parent's stylesheet as they are made rather than all over again later.
    QWidget* load_kv(const QString& nome, QWidget* parent = nullptr);

    // A new screen of `classe` named `nome`, filled from its page layout when one was loaded.
    QWidget* criar_tela(const QString& classe, const QString& nome) const;

    // When set, a screen created later stays empty until preencher_tela is called for it
    // (when it is first shown or looked into): a program with many screens then starts
    // without building the ones the user has not opened. A screen inside another screen's
    // layout is built with that screen: only whole screens wait.
    void adiar_telas(bool adiar) { m_adiar = adiar; }
    // Fills a screen created while adiar_telas was set from its page layout. True when it
    // was filled now, false when it had nothing pending.
    bool preencher_tela(QWidget* tela) const;
    // True while a screen created with adiar_telas set still waits for preencher_tela.
    bool pendente(const QWidget* tela) const;

    // Instantiates any layout file (used for popups and list rows).
    QWidget* instanciar(const QString& nome, QWidget* parent = nullptr) const;

    bool tem_modelo(const QString& classe) const { return m_modelos.contains(classe); }
    bool eh_tela(const QString& classe) const { return m_telas.contains(classe); }

private:
    QWidget* carregar_arquivo(const QString& caminho, QWidget* raiz_existente, QWidget* parent) const;

    QString m_kv_dir;
    FabricasTela m_telas;
    CriarWidget m_criar_widget;
    QHash<QString, QString> m_modelos;  // screen class -> .ui path
    bool m_adiar = false;
    // How many screens are being filled right now (their inner screens are not deferred).
    mutable int m_enchendo = 0;
};

// Class of the root widget declared by a .ui file, or empty when unreadable.
QString classe_raiz_ui(const QString& caminho);

}  // namespace comum
