#pragma once

// The budget calculator Quelvara: its window, its screens and the budget cart.

#include "comum/layouts.h"
#include "comum/carrinho.h"
#include "comum/lista_procedimentos.h"
#include "comum/moeda.h"
#include "comum/theme.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <future>
#include <QImage>
#include <memory>

class QStackedWidget;

namespace calculadora {

using comum::ItemProcedimento;
// The money format every amount of the calculator is shown in.
using comum::formatar_moeda;

// The folder that holds the calculator's layouts and icons: the executable's own folder
// when the program runs from its assembled folder (the main layout lies beside it), else
// the current working directory, made absolute.
QString detectar_base();

// The resource base joined with `relativo`, as it is; existence is not checked.
QString caminho_recurso(const QString& relativo);

class MainApp : public QObject, public comum::Carrinho {
    Q_OBJECT
public:
    // Name of the application; the window shows "Quelvara" once the program has started.
    static const QString title;

    explicit MainApp(QString base, QObject* parent = nullptr);
    ~MainApp() override;

    // Builds the interface, shows the window and runs on_start. False (with a log line) when
    // the main layout cannot be loaded: then no window opens.
    bool iniciar();

    // Builds theme, loads every page layout and then the main layout, shows inicialpage.
    // Returns the root widget, or nullptr without the main layout.
    QWidget* build();
    // Window title, then centring on the next turn of the event loop.
    void on_start();
    void centralizar_janela();

    QString caminho_recurso(const QString& relativo) const;
    QString base() const { return m_base; }

    QWidget* janela() const { return m_janela; }
    QWidget* tela(const QString& nome) const;
    QWidget* _w(const QString& nome_tela, const QString& id) const;
    QString tela_atual() const;

    // Result screen: both totals and one row per cart entry.
    void atualizar_resultado();
    // Search screen: one row per procedure found.
    void exibir_resultados_busca(const QList<ItemProcedimento>& resultados);
    // Writes the number of cart entries into each screen's procedimentos_badge.
    void atualizar_badge();

    // The practised value of the cart, computed when shown.
    double valor_praticado() const { return praticado(); }

    comum::Theme theme;
    // The budget (`procedimentos`, `total`) is the comum::Carrinho this class derives from.
    QWidget* root = nullptr;
    QStackedWidget* sm = nullptr;

public Q_SLOTS:
    // Operations the layouts' controls and the list rows call.
    void mudar_tela(const QString& id_tela);
    void adicionar_procedimento(double valor);
    void adicionar_por_nome(const QString& descricao, double valor);
    void remover_procedimento(int index);
    QString buscar_nome_por_valor(double valor);
    void buscar_procedimentos(const QString& termo);

private:
    struct Linha {
        QString texto;
        QString icone;
        std::function<void()> acao;
    };
    void preencher_lista(QWidget* container, const QList<Linha>& linhas);
    void ajustar_recursos(QWidget* raiz);
    // Icons and pictures of `raiz` named relative to the resource base, made absolute.
    void ajustar_imagens(QWidget* raiz);
    // Builds a screen whose layout was put off, binds its controls and fills its badge.
    void construir_tela(QWidget* t) const;
    // The screen named `nome`, built or not.
    QWidget* buscar_tela(const QString& nome) const;
    void agendar(int ms, QObject* contexto, std::function<void()> f);

    QString m_base;
    QPointer<QWidget> m_janela;
    // The window's size as this program gave it, just before showing it.
    QSize m_tamanho_proprio;
    // The opening screen's background picture, being decoded.
    std::future<QImage> m_fundo_inicial;
    std::unique_ptr<comum::Layouts> m_layouts;
};

}  // namespace calculadora
