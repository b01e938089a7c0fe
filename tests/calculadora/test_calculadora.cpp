#include "acessivel.h"
#include "calculadora/linha_lista.h"
#include "calculadora/main_app.h"
#include "comum/ligador.h"
#include "comum/lista_procedimentos.h"
#include "comum/moeda.h"

#include "apoio.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>


namespace {

using calculadora::LinhaLista;
using calculadora::MainApp;

const QStringList kPaginas = {
    "inicialpage",    "menupage",      "diagnosticopage", "cirurgiapage",    "endodontiapage",
    "odontopediatriapage", "ortodontiapage", "periodontiapage", "prevencaopage", "protesedentalpage",
    "radiologiapage", "dentisticapage", "resultadopage",   "pesquisapage",
};
const QStringList kTelasComBadge = {"menupage", "pesquisapage", "resultadopage", "cirurgiapage"};

// A resource base holding a copy of the calculator's layouts and icons.
class Calculadora : public ::testing::Test {
protected:
    void SetUp() override {
        apoio::copiar_arvore(QDir(apoio::recursos_fonte()).filePath(QStringLiteral("calculadora")), base.caminho());
    }

    void iniciar() {
        app = std::make_unique<MainApp>(base.caminho());
        ASSERT_TRUE(app->iniciar());
        apoio::esperar(20);
    }

    // Rows currently laid out in a list container.
    QList<LinhaLista*> linhas(const QString& tela, const QString& id) const {
        QList<LinhaLista*> r;
        QWidget* c = app->_w(tela, id);
        if (!c || !c->layout()) return r;
        for (int i = 0; i < c->layout()->count(); ++i) {
            if (auto* l = qobject_cast<LinhaLista*>(c->layout()->itemAt(i)->widget())) r.append(l);
        }
        return r;
    }
    QStringList textos(const QList<LinhaLista*>& ls) const {
        QStringList t;
        for (auto* l : ls) t << l->rotulo()->text();
        return t;
    }
    QString texto(const QString& tela, const QString& id) const {
        auto* l = qobject_cast<QLabel*>(app->_w(tela, id));
        return l ? l->text() : QStringLiteral("<ausente>");
    }
    QStringList badges() const {
        QStringList b;
        for (const auto& t : kTelasComBadge) b << texto(t, QStringLiteral("procedimentos_badge"));
        return b;
    }
    void pressionar(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        apoio::esperar(0);
    }
    void buscar(const QString& termo) {
        auto* e = qobject_cast<QLineEdit*>(app->_w("pesquisapage", "pesquisa_input"));
        ASSERT_TRUE(e);
        e->setText(termo);
        QTest::keyClick(e, Qt::Key_Return);
    }

    apoio::BaseTemporaria base{false};
    std::unique_ptr<MainApp> app;
};

TEST_F(Calculadora, IniciaNaTelaInicialComOsRegistrosNaOrdem) {
    testing::internal::CaptureStdout();
    iniciar();
    const QStringList log = QString::fromStdString(testing::internal::GetCapturedStdout()).split('\n');

    QStringList esperado{QStringLiteral("BaseDir detectado: ") + base.caminho()};
    for (const auto& p : kPaginas) esperado << QStringLiteral("Carregando: ") + base.em("kv/" + p + ".ui");
    esperado << QStringLiteral("Carregando main em: ") + base.em("main.ui");
    EXPECT_EQ(log.mid(0, esperado.size()), esperado);

    EXPECT_EQ(app->tela_atual(), "inicialpage");
    EXPECT_EQ(app->janela()->windowTitle(), "Quelvara");
    EXPECT_TRUE(app->procedimentos.isEmpty());
    EXPECT_EQ(app->total, 0.0);
    // Every specialty page and the five named screens exist in the screen manager.
    EXPECT_EQ(app->sm->count(), kPaginas.size());
    for (const auto& p : kPaginas) EXPECT_TRUE(app->tela(p)) << p.toStdString();
}

TEST_F(Calculadora, JanelaCentralizadaNaTelaPrincipal) {
    iniciar();
    apoio::esperar(50);
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    const QRect janela = app->janela()->frameGeometry();
    EXPECT_EQ(janela.x(), tela.x() + (tela.width() - janela.width()) / 2);
    EXPECT_EQ(janela.y(), tela.y() + (tela.height() - janela.height()) / 2);
}

// The opening screen is covered by its picture stretched to the whole screen: its corners
// show the picture's corners. Without the picture (or with a broken one) the screen still opens.
TEST_F(Calculadora, TelaInicialCobertaPelaImagemDeFundo) {
    const QString fundo = base.em(QStringLiteral("icones/bg1.png"));
    const QImage original(fundo);
    ASSERT_FALSE(original.isNull());
    const auto perto = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 6 && std::abs(qGreen(a) - qGreen(b)) <= 6 && std::abs(qBlue(a) - qBlue(b)) <= 6;
    };
    for (const char* caso : {"presente", "ausente", "quebrada"}) {
        SCOPED_TRACE(caso);
        if (QLatin1String(caso) == QLatin1String("ausente")) QFile::remove(fundo);
        if (QLatin1String(caso) == QLatin1String("quebrada")) base.escrever(QStringLiteral("icones/bg1.png"), "nao e png");
        iniciar();
        QWidget* inicial = app->tela(QStringLiteral("inicialpage"));
        ASSERT_TRUE(inicial);
        EXPECT_EQ(app->tela_atual(), "inicialpage");
        const QImage tela = inicial->grab().toImage();
        const int w = tela.width() - 1, h = tela.height() - 1;
        const QRgb cantos[] = {tela.pixel(0, 0), tela.pixel(w, 0), tela.pixel(0, h), tela.pixel(w, h)};
        const QRgb esperados[] = {original.pixel(0, 0), original.pixel(original.width() - 1, 0),
                                  original.pixel(0, original.height() - 1),
                                  original.pixel(original.width() - 1, original.height() - 1)};
        for (int i = 0; i < 4; ++i) {
            if (QLatin1String(caso) == QLatin1String("presente"))
                EXPECT_TRUE(perto(cantos[i], esperados[i])) << i << ": " << std::hex << cantos[i] << " vs " << esperados[i];
            else
                EXPECT_FALSE(perto(cantos[i], esperados[i])) << i;
        }
        app.reset();
    }
}

TEST_F(Calculadora, LayoutDePaginaAusenteEhRegistradoEPulado) {
    base.remover("kv/dentisticapage.ui");
    testing::internal::CaptureStdout();
    iniciar();
    const QString log = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(log.contains(QStringLiteral("Arquivo não encontrado: ") + base.em("kv/dentisticapage.ui")));
    EXPECT_TRUE(log.contains(QStringLiteral("Carregando main em: ")));
    EXPECT_EQ(app->tela_atual(), "inicialpage");
}

TEST_F(Calculadora, SemLayoutPrincipalNenhumaJanelaAbre) {
    base.remover("main.ui");
    testing::internal::CaptureStdout();
    app = std::make_unique<MainApp>(base.caminho());
    EXPECT_FALSE(app->iniciar());
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(app->janela()->isVisible());
}

// Every control of every layout names an operation the application has, with the number of
// arguments it passes; every procedure entry adds a catalogue price whose first row is the
// name the entry shows.
TEST_F(Calculadora, ControlesDosLayoutsChamamOperacoesExistentes) {
    iniciar();
    for (const QString& p : kPaginas) app->tela(p);  // each screen is built when first looked up
    int entradas = 0;
    for (QWidget* w : app->root->findChildren<QWidget*>()) {
        const QString acao = w->property("acao").toString();
        if (acao.isEmpty()) continue;
        const QString args = w->property("acao_args").toString();
        const int n = args.isEmpty() ? 0 : static_cast<int>(args.split('|').size());
        bool existe = false;
        for (int i = 0; i < app->metaObject()->methodCount(); ++i) {
            const QMetaMethod m = app->metaObject()->method(i);
            existe |= m.name() == acao.toUtf8() && m.parameterCount() == n;
        }
        EXPECT_TRUE(existe) << w->objectName().toStdString() << " -> " << acao.toStdString();
        if (acao == QLatin1String("mudar_tela")) {
            EXPECT_TRUE(app->tela(args)) << args.toStdString();
        }
        if (acao == QLatin1String("adicionar_procedimento")) {
            ++entradas;
            bool ok = false;
            const double preco = args.toDouble(&ok);
            ASSERT_TRUE(ok) << args.toStdString();
            const QString nome = comum::descricao_por_preco(preco);
            EXPECT_NE(nome, comum::TEXTO_NAO_IDENTIFICADO) << args.toStdString();
            EXPECT_EQ(w->accessibleName(), QStringLiteral("Adicionar %1, %2").arg(nome, comum::formatar_moeda(preco)));
        }
        EXPECT_FALSE(apoio::nome_acessivel(w).isEmpty()) << w->objectName().toStdString();
    }
    EXPECT_GT(entradas, 250);
}

TEST_F(Calculadora, EntradaDaPaginaAdicionaPeloPrecoEAtualizaOsBadges) {
    iniciar();
    app->mudar_tela("cirurgiapage");
    // The surgery page's entry for the whole price 170 (row 4).
    comum::LabelButton* entrada = nullptr;
    for (auto* b : app->tela("cirurgiapage")->findChildren<comum::LabelButton*>()) {
        if (b->property("acao_args").toString() == "170.0") entrada = b;
    }
    ASSERT_TRUE(entrada);
    pressionar(entrada);
    pressionar(entrada);
    ASSERT_EQ(app->procedimentos.size(), 2);
    EXPECT_EQ(app->procedimentos[0], (comum::ItemProcedimento{"Alveoloplastia (p/ segmento)", 170.0}));
    EXPECT_EQ(app->total, 340.0);
    // Entries are counted, not distinct procedures.
    EXPECT_EQ(badges(), QStringList({"2", "2", "2", "2"}));
}

TEST_F(Calculadora, AdicionarPorPrecoUsaAPrimeiraLinhaOuNaoIdentificado) {
    iniciar();
    // As the layouts call it: the price arrives as text.
    for (const char* preco : {"139.97", "100", "85.81", "76.78"})
        comum::invocar(app.get(), "adicionar_procedimento", {QString::fromLatin1(preco)});
    QStringList nomes;
    for (const auto& p : app->procedimentos) nomes << p.descricao;
    EXPECT_EQ(nomes, QStringList({"Trat. Dentes com Rizogênese Incompleta(p/ sessão)", "Procedimento não identificado",
                                  "Restauração Temporária", "Restauração Temporária"}));
    EXPECT_NEAR(app->total, 139.97 + 100 + 85.81 + 76.78, 1e-9);
    EXPECT_EQ(app->buscar_nome_por_valor(139.97), "Tratamento Dentes com Rizogênese Imcompleta (por sessão)");
    EXPECT_EQ(badges(), QStringList({"4", "4", "4", "4"}));
}

TEST_F(Calculadora, ResultadoSoMudaAoEntrarNaTela) {
    iniciar();
    app->mudar_tela("resultadopage");
    EXPECT_EQ(texto("resultadopage", "resultado_label"), "VALOR DE TABELA: R$ 0,00");
    EXPECT_EQ(texto("resultadopage", "mercado_label"), "VALOR PRATICADO: R$ 0,00");
    EXPECT_TRUE(linhas("resultadopage", "procedimentos_container").isEmpty());

    app->adicionar_procedimento(1873.0);
    app->adicionar_procedimento(126.06);
    EXPECT_EQ(badges(), QStringList({"2", "2", "2", "2"}));
    EXPECT_EQ(texto("resultadopage", "resultado_label"), "VALOR DE TABELA: R$ 0,00");
    EXPECT_TRUE(linhas("resultadopage", "procedimentos_container").isEmpty());

    app->mudar_tela("menupage");
    app->mudar_tela("resultadopage");
    EXPECT_EQ(texto("resultadopage", "resultado_label"), "VALOR DE TABELA: R$ 1.999,06");
    EXPECT_EQ(texto("resultadopage", "mercado_label"), "VALOR PRATICADO: R$ 2.598,78");
    EXPECT_EQ(textos(linhas("resultadopage", "procedimentos_container")),
              QStringList({"Prótese Total Caracterizada", "Exodontia (pq elemento)"}));
}

TEST_F(Calculadora, RemoverPeloBotaoDaLinhaReconstroiComAsNovasPosicoes) {
    iniciar();
    for (double v : {126.06, 161.32, 127.95}) app->adicionar_procedimento(v);
    app->mudar_tela("resultadopage");
    auto ls = linhas("resultadopage", "procedimentos_container");
    ASSERT_EQ(ls.size(), 3);
    EXPECT_EQ(ls[1]->botao()->source(), base.em("icones/lixeira.png"));

    pressionar(ls[1]->botao());
    ls = linhas("resultadopage", "procedimentos_container");
    ASSERT_EQ(ls.size(), 2);
    EXPECT_EQ(textos(ls), QStringList({"Exodontia (pq elemento)", "Exodontia (raiz residual)"}));
    EXPECT_EQ(ls[0]->property("indice").toInt(), 0);
    EXPECT_EQ(ls[1]->property("indice").toInt(), 1);
    EXPECT_NEAR(app->total, 126.06 + 127.95, 1e-9);
    EXPECT_EQ(texto("resultadopage", "resultado_label"), "VALOR DE TABELA: R$ 254,01");
    EXPECT_EQ(texto("resultadopage", "mercado_label"), "VALOR PRATICADO: R$ 330,21");
    EXPECT_EQ(badges(), QStringList({"2", "2", "2", "2"}));

    // The second row's button now removes the second entry.
    pressionar(ls[1]->botao());
    EXPECT_EQ(textos(linhas("resultadopage", "procedimentos_container")), QStringList({"Exodontia (pq elemento)"}));
}

TEST_F(Calculadora, RemoverForaDaListaNaoMudaNada) {
    iniciar();
    app->remover_procedimento(0);  // empty cart
    EXPECT_TRUE(app->procedimentos.isEmpty());
    app->adicionar_procedimento(126.06);
    app->mudar_tela("resultadopage");
    const auto antes = linhas("resultadopage", "procedimentos_container");
    for (const char* indice : {"-1", "1", "99999"})
        comum::invocar(app.get(), "remover_procedimento", {QString::fromLatin1(indice)});
    EXPECT_EQ(app->procedimentos.size(), 1);
    EXPECT_EQ(app->total, 126.06);
    EXPECT_EQ(linhas("resultadopage", "procedimentos_container"), antes);  // nothing rebuilt
}

TEST_F(Calculadora, CarrinhoEsvaziadoMostraZeroApesarDoResiduo) {
    iniciar();
    app->adicionar_procedimento(126.06);
    app->adicionar_procedimento(127.95);
    app->mudar_tela("resultadopage");
    app->remover_procedimento(0);
    app->remover_procedimento(0);
    EXPECT_TRUE(app->procedimentos.isEmpty());
    EXPECT_NE(app->total, 0.0);
    EXPECT_LT(std::fabs(app->total), 1e-12);
    EXPECT_EQ(texto("resultadopage", "resultado_label"), "VALOR DE TABELA: R$ 0,00");
    EXPECT_EQ(texto("resultadopage", "mercado_label"), "VALOR PRATICADO: R$ 0,00");
    EXPECT_TRUE(linhas("resultadopage", "procedimentos_container").isEmpty());
}

TEST_F(Calculadora, BuscaSubstituiAsLinhasDaTelaDePesquisa) {
    iniciar();
    app->mudar_tela("pesquisapage");
    const struct {
        QString termo;
        int linhas;
    } casos[] = {
        {"halitose", 2},
        {"zzz", 0},
        {"   ", 0},
        {QStringLiteral("ÓSSEO"), 6},
        {"OSSEO", 0},
        {QString(500, QLatin1Char('x')), 0},
        {"", 282},
        {QStringLiteral("restauração TEMPORÁRIA"), 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.termo.left(20).toStdString());
        buscar(c.termo);
        const auto ls = linhas("pesquisapage", "resultados_container");
        EXPECT_EQ(ls.size(), c.linhas);
        if (!ls.isEmpty()) {
            EXPECT_EQ(ls[0]->botao()->source(), base.em("icones/add.png"));
        }
    }
    // The last search listed rows 150 and 276; each adds by name with its own price.
    const auto ls = linhas("pesquisapage", "resultados_container");
    ASSERT_EQ(ls.size(), 2);
    pressionar(ls[1]->botao());
    pressionar(ls[1]->botao());
    pressionar(ls[0]->botao());
    ASSERT_EQ(app->procedimentos.size(), 3);
    EXPECT_EQ(app->procedimentos[0], (comum::ItemProcedimento{QStringLiteral("Restauração Temporária"), 76.78}));
    EXPECT_EQ(app->procedimentos[2], (comum::ItemProcedimento{QStringLiteral("Restauração Temporária"), 85.81}));
    EXPECT_EQ(badges(), QStringList({"3", "3", "3", "3"}));
    // Adding from the search leaves the rows as they were.
    EXPECT_EQ(linhas("pesquisapage", "resultados_container"), ls);
}

TEST_F(Calculadora, DescricaoLongaQuebraDentroDe85PorCentoSemCortar) {
    iniciar();
    app->mudar_tela("pesquisapage");
    buscar(QStringLiteral("Moldeira de uso Caseiro"));
    auto ls = linhas("pesquisapage", "resultados_container");
    ASSERT_EQ(ls.size(), 1);
    apoio::esperar(200);  // the label's height is set again 0.1 s after building
    LinhaLista* l = ls[0];
    const auto& t = app->theme;
    const double esticavel = l->width() - 2 * t.PADDING - t.SPACING - t.ICON;
    EXPECT_NEAR(l->rotulo()->width(), 0.85 * esticavel, 2.0);
    EXPECT_TRUE(l->rotulo()->wordWrap());
    const int uma_linha = l->rotulo()->fontMetrics().height();
    EXPECT_GE(l->rotulo()->height(), 2 * uma_linha);  // wrapped, not cut to one line
    EXPECT_GE(l->rotulo()->height(), l->rotulo()->heightForWidth(l->rotulo()->width()));
    EXPECT_GE(l->height(), l->rotulo()->height() + 10);
    EXPECT_GE(l->rotulo()->y(), 0);
    EXPECT_LE(l->rotulo()->geometry().bottom(), l->height());
    EXPECT_EQ(l->rotulo()->font().pixelSize(), qRound(t.BODY));
    EXPECT_EQ(l->rotulo()->palette().color(QPalette::WindowText), QColor(0, 36, 255));
    EXPECT_NEAR(l->botao()->width(), t.ICON, 1.0);
    EXPECT_GE(l->botao()->x(), l->rotulo()->geometry().right());
}

TEST_F(Calculadora, IconeAusenteOuIlegivelMostraUmSinalNoBotao) {
    const struct {
        const char* caso;
        std::function<void(apoio::BaseTemporaria&)> estragar;
    } casos[] = {
        {"pasta ausente", [](apoio::BaseTemporaria& b) { b.remover("icones"); }},
        {"arquivo ilegível", [](apoio::BaseTemporaria& b) { b.escrever("icones/lixeira.png", "não é PNG"); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        SetUp();
        c.estragar(base);
        iniciar();
        app->adicionar_procedimento(126.06);
        app->mudar_tela("resultadopage");
        auto ls = linhas("resultadopage", "procedimentos_container");
        ASSERT_EQ(ls.size(), 1);
        ls[0]->resize(ls[0]->width() + 10, ls[0]->height());
        apoio::esperar(150);
        EXPECT_FALSE(ls[0]->botao()->text().isEmpty());
        pressionar(ls[0]->botao());
        EXPECT_TRUE(app->procedimentos.isEmpty());
    }
}

TEST_F(Calculadora, FalhaNumBadgeEncerraAPassada) {
    // A menu whose badge cannot show text: the pass stops there, later screens keep their count.
    const QByteArray menu = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>MenuPage</class><widget class="MenuPage" name="menupage">
<widget class="QFrame" name="procedimentos_badge"/></widget>
<customwidgets><customwidget><class>MenuPage</class><extends>QWidget</extends></customwidget></customwidgets></ui>
)";
    base.escrever("kv/menupage.ui", menu);
    iniciar();
    for (const QString& p : kTelasComBadge) app->tela(p);
    testing::internal::CaptureStdout();
    app->adicionar_procedimento(126.06);
    const QString log = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(log.startsWith(QStringLiteral("Erro ao atualizar badge: "))) << log.toStdString();
    EXPECT_EQ(app->procedimentos.size(), 1);
    EXPECT_EQ(texto("pesquisapage", "procedimentos_badge"), "0");
}

TEST_F(Calculadora, TelaConstruidaAoAbrirComBadgeEControlesLigados) {
    // A screen is built when first opened: not at start, and once built it shows the cart's
    // count and its buttons add to the cart.
    iniciar();
    QWidget* cirurgia = app->root->findChild<QWidget*>(QStringLiteral("cirurgiapage"));
    ASSERT_TRUE(cirurgia);
    auto entrada_de = [&] {
        QWidget* achada = nullptr;
        for (auto* w : cirurgia->findChildren<QWidget*>()) {
            if (w->property("acao").toString() == QLatin1String("adicionar_procedimento")) achada = w;
        }
        return achada;
    };
    EXPECT_FALSE(entrada_de());
    app->adicionar_procedimento(126.06);
    app->mudar_tela("cirurgiapage");
    EXPECT_EQ(app->tela_atual(), QStringLiteral("cirurgiapage"));
    EXPECT_EQ(texto("cirurgiapage", "procedimentos_badge"), "1");
    QWidget* entrada = entrada_de();
    ASSERT_TRUE(entrada);
    apoio::esperar(20);
    pressionar(entrada);
    EXPECT_EQ(app->procedimentos.size(), 2);
    EXPECT_EQ(texto("cirurgiapage", "procedimentos_badge"), "2");
}

}  // namespace
