#include "acessivel.h"
#include "calculadora/linha_lista.h"
#include "calculadora/lista_linhas.h"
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

using calculadora::ListaLinhas;
using calculadora::LinhaLista;
using calculadora::MainApp;

// The order matters: the start-up test expects one loading line per page in this sequence, and the
// number of names must equal the screen manager's count.
const QStringList kPaginas = {
    "inicialpage",    "menupage",      "diagnosticopage", "cirurgiapage",    "endodontiapage",
    "odontopediatriapage", "ortodontiapage", "periodontiapage", "prevencaopage", "protesedentalpage",
    "radiologiapage", "dentisticapage", "resultadopage",   "pesquisapage",
};
// badges() reports in this order. The badge failure test also relies on the menu being updated
// before the search screen.
const QStringList kTelasComBadge = {"menupage", "pesquisapage", "resultadopage", "cirurgiapage"};

// A resource base holding a copy of the calculator's layouts and icons.
class Calculadora : public ::testing::Test {
protected:
    // Leaves the application unbuilt, so a test can still remove or overwrite files before they
    // are read. The missing-icon test calls it again by hand to put back what its previous case
    // removed.
    void SetUp() override {
        apoio::copiar_arvore(QDir(apoio::recursos_fonte()).filePath(QStringLiteral("calculadora")), base.caminho());
    }

    // A failed assertion here returns from this helper, not from the test that called it. On a
    // second call the new MainApp is constructed before the assignment destroys the old one.
    void iniciar() {
        app = std::make_unique<MainApp>(base.caminho());
        ASSERT_TRUE(app->iniciar());
        apoio::esperar(20);
    }

    // The row list of a list container (none before it was first filled).
    ListaLinhas* lista(const QString& tela, const QString& id) const {
        // Looks among direct children, so a list nested deeper in the container is not taken for
        // its own. A missing container gives null as well, which callers read as no list.
        QWidget* c = app->_w(tela, id);
        return c ? c->findChild<ListaLinhas*>(QStringLiteral("lista_linhas"), Qt::FindDirectChildrenOnly) : nullptr;
    }
    // The texts of every entry of a list, as its rows show them.
    QStringList entradas(const QString& tela, const QString& id) const {
        // Asking for a row scrolls it into view, so reading the texts leaves a long list at its
        // end. A list that was never filled and one with no entries both give an empty result. An
        // entry without a row gets a marker, which keeps positions in the result equal to entry
        // numbers.
        QStringList t;
        ListaLinhas* l = lista(tela, id);
        for (int i = 0; l && i < l->quantidade(); ++i) {
            LinhaLista* linha = l->linha_da_entrada(i);
            t << (linha ? linha->rotulo()->text() : QStringLiteral("<sem linha>"));
        }
        return t;
    }
    // The row showing entry `i` (scrolled into view).
    LinhaLista* linha(const QString& tela, const QString& id, int i) const {
        // Null means either no list yet or no such entry, and the removal tests use this to show
        // that a row has gone. Fetch the row again after the list scrolls or is refilled, since
        // rows exist just around the visible part.
        ListaLinhas* l = lista(tela, id);
        return l ? l->linha_da_entrada(i) : nullptr;
    }
    QString texto(const QString& tela, const QString& id) const {
        // The cast also fails for a widget that exists but is not a label, so a wrong type shows
        // up as a readable mismatch and not as a crash.
        auto* l = qobject_cast<QLabel*>(app->_w(tela, id));
        return l ? l->text() : QStringLiteral("<ausente>");
    }
    QStringList badges() const {
        QStringList b;
        for (const auto& t : kTelasComBadge) b << texto(t, QStringLiteral("procedimentos_badge"));
        return b;
    }
    void pressionar(QWidget* w) {
        // Clicking the centre goes through the widget's own mouse handling. The zero wait gives
        // queued events a turn before the caller checks the outcome.
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        apoio::esperar(0);
    }
    // Searches as a user would, with Enter in the input. The assertion ends just this helper, so a
    // missing input is reported and the test goes on with the old rows.
    void buscar(const QString& termo) {
        auto* e = qobject_cast<QLineEdit*>(app->_w("pesquisapage", "pesquisa_input"));
        ASSERT_TRUE(e);
        e->setText(termo);
        QTest::keyClick(e, Qt::Key_Return);
    }

    // Declared before the application so that it is destroyed after it: members go in reverse
    // order, and the files outlast the program that uses them.
    apoio::BaseTemporaria base{false};
    std::unique_ptr<MainApp> app;
};

TEST_F(Calculadora, IniciaNaTelaInicialComOsRegistrosNaOrdem) {
    // Capture has to begin before the start, because the lines under test are printed during it.
    testing::internal::CaptureStdout();
    iniciar();
    const QStringList log = QString::fromStdString(testing::internal::GetCapturedStdout()).split('\n');

    // One line for the base, 14 for the pages and one for the main layout make 16. Just that many
    // are compared, so later output is allowed, but nothing may come before or between them.
    QStringList esperado{QStringLiteral("BaseDir detectado: ") + base.caminho()};
    for (const auto& p : kPaginas) esperado << QStringLiteral("Carregando: ") + base.em("kv/" + p + ".ui");
    esperado << QStringLiteral("Carregando main em: ") + base.em("main.ui");
    EXPECT_EQ(log.mid(0, esperado.size()), esperado);

    EXPECT_EQ(app->tela_atual(), "inicialpage");
    EXPECT_EQ(app->janela()->windowTitle(), "Quelvara");
    EXPECT_TRUE(app->procedimentos.isEmpty());
    // An exact comparison is fine here because no arithmetic has touched the total yet.
    EXPECT_EQ(app->total, 0.0);
    // Every specialty page and the five named screens exist in the screen manager.
    EXPECT_EQ(app->sm->count(), kPaginas.size());
    for (const auto& p : kPaginas) EXPECT_TRUE(app->tela(p)) << p.toStdString();
}

TEST_F(Calculadora, JanelaCentralizadaNaTelaPrincipal) {
    iniciar();
    apoio::esperar(50);
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    // The frame geometry includes the title bar and borders, so the window is centred as the user
    // sees it. The whole screen is the reference, with no deduction for a taskbar: a frame 1000
    // wide on a screen 1920 wide starts at x = 460.
    const QRect janela = app->janela()->frameGeometry();
    EXPECT_EQ(janela.x(), tela.x() + (tela.width() - janela.width()) / 2);
    EXPECT_EQ(janela.y(), tela.y() + (tela.height() - janela.height()) / 2);
}

// The opening screen is covered by its picture stretched to the whole screen: its corners
// show the picture's corners. Without the picture (or with a broken one) the screen still opens.
TEST_F(Calculadora, TelaInicialCobertaPelaImagemDeFundo) {
    const QString fundo = base.em(QStringLiteral("icones/bg1.png"));
    // Read before the loop because the later rounds delete and overwrite the file, yet still
    // compare against its corners.
    const QImage original(fundo);
    ASSERT_FALSE(original.isNull());
    // Six steps out of 255 per channel absorb the blending that stretching causes at the edges.
    // Alpha is not compared.
    const auto perto = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 6 && std::abs(qGreen(a) - qGreen(b)) <= 6 && std::abs(qBlue(a) - qBlue(b)) <= 6;
    };
    // The rounds depend on their order: the picture is intact, then deleted, then written back as
    // plain text that cannot be decoded.
    for (const char* caso : {"presente", "ausente", "quebrada"}) {
        SCOPED_TRACE(caso);
        if (QLatin1String(caso) == QLatin1String("ausente")) QFile::remove(fundo);
        if (QLatin1String(caso) == QLatin1String("quebrada")) base.escrever(QStringLiteral("icones/bg1.png"), "nao e png");
        iniciar();
        QWidget* inicial = app->tela(QStringLiteral("inicialpage"));
        ASSERT_TRUE(inicial);
        EXPECT_EQ(app->tela_atual(), "inicialpage");
        const QImage tela = inicial->grab().toImage();
        // Pixel coordinates end at size minus one, so these are the last column and row of the
        // grabbed image.
        const int w = tela.width() - 1, h = tela.height() - 1;
        const QRgb cantos[] = {tela.pixel(0, 0), tela.pixel(w, 0), tela.pixel(0, h), tela.pixel(w, h)};
        const QRgb esperados[] = {original.pixel(0, 0), original.pixel(original.width() - 1, 0),
                                  original.pixel(0, original.height() - 1),
                                  original.pixel(original.width() - 1, original.height() - 1)};
        for (int i = 0; i < 4; ++i) {
            // The negative check gives the first round its meaning: if the plain screen had the
            // picture's corner colours, a match would prove nothing.
            if (QLatin1String(caso) == QLatin1String("presente"))
                EXPECT_TRUE(perto(cantos[i], esperados[i])) << i << ": " << std::hex << cantos[i] << " vs " << esperados[i];
            else
                EXPECT_FALSE(perto(cantos[i], esperados[i])) << i;
        }
        // Destroys this round's application now, so the next one starts without a second instance
        // alive beside it.
        app.reset();
    }
}

TEST_F(Calculadora, LayoutDePaginaAusenteEhRegistradoEPulado) {
    // Removed before the start, since the layouts are read then. The main layout's line must still
    // appear, which shows that loading went on past the gap.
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
    // Built directly because the fixture's iniciar() asserts success, and here the start has to
    // fail.
    app = std::make_unique<MainApp>(base.caminho());
    EXPECT_FALSE(app->iniciar());
    // Called to end the capture; the text itself is not needed.
    testing::internal::GetCapturedStdout();
    // The window object exists even after a failed start, so it can be asked whether it is
    // showing.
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
        // Arguments are joined with a bar: "a|b" counts as two, and an empty property as none,
        // where splitting an empty string would have given one.
        const int n = args.isEmpty() ? 0 : static_cast<int>(args.split('|').size());
        bool existe = false;
        // Goes through the meta-object because layouts call operations by name at run time, so a
        // misspelt one would compile. Inherited methods are included, and a method with default
        // arguments is listed once for each shorter form too.
        for (int i = 0; i < app->metaObject()->methodCount(); ++i) {
            const QMetaMethod m = app->metaObject()->method(i);
            existe |= m.name() == acao.toUtf8() && m.parameterCount() == n;
        }
        EXPECT_TRUE(existe) << w->objectName().toStdString() << " -> " << acao.toStdString();
        // Here the whole argument text is a screen name, so a button leading to a screen that does
        // not exist fails in this test.
        if (acao == QLatin1String("mudar_tela")) {
            EXPECT_TRUE(app->tela(args)) << args.toStdString();
        }
        if (acao == QLatin1String("adicionar_procedimento")) {
            ++entradas;
            bool ok = false;
            // The price must parse as a plain number with a decimal point. The assertion stops the
            // test, since the name lookup below would be meaningless without it.
            const double preco = args.toDouble(&ok);
            ASSERT_TRUE(ok) << args.toStdString();
            const QString nome = comum::descricao_por_preco(preco);
            EXPECT_NE(nome, comum::TEXTO_NAO_IDENTIFICADO) << args.toStdString();
            EXPECT_EQ(w->accessibleName(), QStringLiteral("Adicionar %1, %2").arg(nome, comum::formatar_moeda(preco)));
        }
        EXPECT_FALSE(apoio::nome_acessivel(w).isEmpty()) << w->objectName().toStdString();
    }
    // Guards against passing on nothing: if the screens had not been built, the loop would have
    // found no entries and reported no failure.
    EXPECT_GT(entradas, 250);
}

TEST_F(Calculadora, EntradaDaPaginaAdicionaPeloPrecoEAtualizaOsBadges) {
    iniciar();
    app->mudar_tela("cirurgiapage");
    // The surgery page's entry for the whole price 170 (row 4).
    comum::LabelButton* entrada = nullptr;
    // The price is compared as the layout writes it, so "170" would not match. If several entries
    // carry it, the last one found is used.
    for (auto* b : app->tela("cirurgiapage")->findChildren<comum::LabelButton*>()) {
        if (b->property("acao_args").toString() == "170.0") entrada = b;
    }
    ASSERT_TRUE(entrada);
    pressionar(entrada);
    pressionar(entrada);
    ASSERT_EQ(app->procedimentos.size(), 2);
    EXPECT_EQ(app->procedimentos[0], (comum::ItemProcedimento{"Alveoloplastia (p/ segmento)", 170.0}));
    // Whole numbers add exactly in floating point, so 170 + 170 can be compared without a
    // tolerance.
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
    // The price 100 has no catalogue row, yet the entry is added under the general name and its
    // value counts in the sum of 402.56. Two different prices may also share one name, as the last
    // two do.
    EXPECT_EQ(nomes, QStringList({"Trat. Dentes com Rizogênese Incompleta(p/ sessão)", "Procedimento não identificado",
                                  "Restauração Temporária", "Restauração Temporária"}));
    EXPECT_NEAR(app->total, 139.97 + 100 + 85.81 + 76.78, 1e-9);
    // The same price gives another name here than the one put in the cart above, so the two
    // lookups cannot replace each other.
    EXPECT_EQ(app->buscar_nome_por_valor(139.97), "Tratamento Dentes com Rizogênese Imcompleta (por sessão)");
    EXPECT_EQ(badges(), QStringList({"4", "4", "4", "4"}));
}

TEST_F(Calculadora, ResultadoSoMudaAoEntrarNaTela) {
    iniciar();
    app->mudar_tela("resultadopage");
    EXPECT_EQ(texto("resultadopage", "resultado_label"), "VALOR DE TABELA: R$ 0,00");
    EXPECT_EQ(texto("resultadopage", "mercado_label"), "VALOR PRATICADO: R$ 0,00");
    EXPECT_TRUE(entradas("resultadopage", "procedimentos_container").isEmpty());
    EXPECT_FALSE(linha("resultadopage", "procedimentos_container", 0));

    // Added while the result screen is in view: the badges follow at once, but the labels and the
    // list stay as they were at entry.
    app->adicionar_procedimento(1873.0);
    app->adicionar_procedimento(126.06);
    EXPECT_EQ(badges(), QStringList({"2", "2", "2", "2"}));
    EXPECT_EQ(texto("resultadopage", "resultado_label"), "VALOR DE TABELA: R$ 0,00");
    EXPECT_TRUE(entradas("resultadopage", "procedimentos_container").isEmpty());
    EXPECT_FALSE(linha("resultadopage", "procedimentos_container", 0));

    // Leaving and coming back is what refreshes the screen. The sum is 1873.00 + 126.06 = 1999.06,
    // and the second label fits 1.3 times that: 2598.778, shown as 2.598,78.
    app->mudar_tela("menupage");
    app->mudar_tela("resultadopage");
    EXPECT_EQ(texto("resultadopage", "resultado_label"), "VALOR DE TABELA: R$ 1.999,06");
    EXPECT_EQ(texto("resultadopage", "mercado_label"), "VALOR PRATICADO: R$ 2.598,78");
    EXPECT_EQ(entradas("resultadopage", "procedimentos_container"),
              QStringList({"Prótese Total Caracterizada", "Exodontia (pq elemento)"}));
}

TEST_F(Calculadora, RemoverPeloBotaoDaLinhaReconstroiComAsNovasPosicoes) {
    iniciar();
    for (double v : {126.06, 161.32, 127.95}) app->adicionar_procedimento(v);
    app->mudar_tela("resultadopage");
    const QString tela = QStringLiteral("resultadopage"), id = QStringLiteral("procedimentos_container");
    ASSERT_EQ(entradas(tela, id).size(), 3);
    ASSERT_TRUE(linha(tela, id, 1));
    EXPECT_EQ(linha(tela, id, 1)->botao()->source(), base.em("icones/lixeira.png"));

    // Takes out 161.32, the middle one of three. Unlike adding, removing repaints the open result
    // screen, so no change of screen is needed before the checks.
    pressionar(linha(tela, id, 1)->botao());
    EXPECT_EQ(entradas(tela, id), QStringList({"Exodontia (pq elemento)", "Exodontia (raiz residual)"}));
    // The last entry has moved from position 2 to 1, and its row must carry the new number, as
    // that is what its button removes by.
    EXPECT_EQ(linha(tela, id, 0)->property("indice").toInt(), 0);
    EXPECT_EQ(linha(tela, id, 1)->property("indice").toInt(), 1);
    EXPECT_EQ(linha(tela, id, 1)->botao()->accessibleName(), QStringLiteral("Remover Exodontia (raiz residual)"));
    EXPECT_NEAR(app->total, 126.06 + 127.95, 1e-9);
    // 126.06 + 127.95 = 254.01, and 1.3 times that is 330.213, shown as 330,21.
    EXPECT_EQ(texto("resultadopage", "resultado_label"), "VALOR DE TABELA: R$ 254,01");
    EXPECT_EQ(texto("resultadopage", "mercado_label"), "VALOR PRATICADO: R$ 330,21");
    EXPECT_EQ(badges(), QStringList({"2", "2", "2", "2"}));

    // The second row's button now removes the second entry.
    pressionar(linha(tela, id, 1)->botao());
    // With two entries left, a button still holding its old position 2 would have pointed past the
    // end and removed nothing.
    EXPECT_EQ(entradas(tela, id), QStringList({"Exodontia (pq elemento)"}));
    EXPECT_FALSE(linha(tela, id, 1));
}

TEST_F(Calculadora, RemoverForaDaListaNaoMudaNada) {
    iniciar();
    app->remover_procedimento(0);  // empty cart
    EXPECT_TRUE(app->procedimentos.isEmpty());
    app->adicionar_procedimento(126.06);
    app->mudar_tela("resultadopage");
    const QString tela = QStringLiteral("resultadopage"), id = QStringLiteral("procedimentos_container");
    const QStringList antes = entradas(tela, id);
    LinhaLista* linha_antes = linha(tela, id, 0);
    // With one entry, 0 is the sole valid position. The values cover just below it, the first one
    // past the end and one far beyond.
    for (const char* indice : {"-1", "1", "99999"})
        comum::invocar(app.get(), "remover_procedimento", {QString::fromLatin1(indice)});
    EXPECT_EQ(app->procedimentos.size(), 1);
    EXPECT_EQ(app->total, 126.06);
    EXPECT_EQ(entradas(tela, id), antes);
    // The same row object must still be there: a refused removal does not rebuild the list, which
    // equal texts alone would not show.
    EXPECT_EQ(linha(tela, id, 0), linha_antes);
}

TEST_F(Calculadora, CarrinhoEsvaziadoMostraZeroApesarDoResiduo) {
    iniciar();
    app->adicionar_procedimento(126.06);
    app->adicionar_procedimento(127.95);
    app->mudar_tela("resultadopage");
    // Position 0 twice empties the cart, because the second entry moves up after the first
    // removal.
    app->remover_procedimento(0);
    app->remover_procedimento(0);
    EXPECT_TRUE(app->procedimentos.isEmpty());
    // The total is kept by adding and subtracting, and 126.06 and 127.95 have no exact binary
    // form, so a tiny remainder is left. Code must test the list, not a zero total, to know that
    // the cart is empty.
    EXPECT_NE(app->total, 0.0);
    EXPECT_LT(std::fabs(app->total), 1e-12);
    EXPECT_EQ(texto("resultadopage", "resultado_label"), "VALOR DE TABELA: R$ 0,00");
    EXPECT_EQ(texto("resultadopage", "mercado_label"), "VALOR PRATICADO: R$ 0,00");
    EXPECT_TRUE(entradas("resultadopage", "procedimentos_container").isEmpty());
    EXPECT_FALSE(linha("resultadopage", "procedimentos_container", 0));
}

TEST_F(Calculadora, BuscaSubstituiAsLinhasDaTelaDePesquisa) {
    iniciar();
    app->mudar_tela("pesquisapage");
    // Case is ignored, also for accented letters, but accents count: "ÓSSEO" finds 6 and "OSSEO"
    // none. Three spaces find nothing, so they are not treated as the empty search, which lists
    // all 282 rows. The last term has to stay last, because the checks after the loop use its two
    // rows.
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
    const QString tela = QStringLiteral("pesquisapage"), id = QStringLiteral("resultados_container");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.termo.left(20).toStdString());
        buscar(c.termo);
        // The list must exist even when nothing was found, so that zero entries means an empty
        // result and not a missing list.
        ASSERT_TRUE(lista(tela, id));
        EXPECT_EQ(lista(tela, id)->quantidade(), c.linhas);
        if (c.linhas > 0) {
            EXPECT_EQ(linha(tela, id, 0)->botao()->source(), base.em("icones/add.png"));
            // Fetching the last row scrolls to it, which checks the far end of the 282 rows as
            // well as the top.
            EXPECT_EQ(linha(tela, id, c.linhas - 1)->rotulo()->text(), lista(tela, id)->entrada(c.linhas - 1).texto);
        }
    }
    // The last search listed rows 150 and 276; each adds by name with its own price.
    const QStringList achadas = entradas(tela, id);
    ASSERT_EQ(achadas.size(), 2);
    pressionar(linha(tela, id, 1)->botao());
    pressionar(linha(tela, id, 1)->botao());
    pressionar(linha(tela, id, 0)->botao());
    // Pressed in the order 1, 1, 0. Both rows have the same name, so the differing prices below
    // can come just from the row that was pressed, not from a lookup by name.
    ASSERT_EQ(app->procedimentos.size(), 3);
    EXPECT_EQ(app->procedimentos[0], (comum::ItemProcedimento{QStringLiteral("Restauração Temporária"), 76.78}));
    EXPECT_EQ(app->procedimentos[2], (comum::ItemProcedimento{QStringLiteral("Restauração Temporária"), 85.81}));
    EXPECT_EQ(badges(), QStringList({"3", "3", "3", "3"}));
    // Adding from the search leaves the rows as they were.
    EXPECT_EQ(entradas(tela, id), achadas);
}

// Every catalogue row of an empty search: the column is as tall as the rows laid out one under
// the other, at any width, while only the rows in view exist; Tab walks every row in order,
// scrolling the list, as it did when every row existed.
TEST_F(Calculadora, BuscaVaziaTemTodasAsLinhasSoAsVisiveisExistem) {
    iniciar();
    app->mudar_tela("pesquisapage");
    buscar(QString());
    apoio::esperar(20);
    const QString tela = QStringLiteral("pesquisapage"), id = QStringLiteral("resultados_container");
    ListaLinhas* l = lista(tela, id);
    ASSERT_TRUE(l);
    const int n = l->quantidade();
    ASSERT_EQ(n, 282);
    QWidget* container = app->_w(tela, id);
    // Zero keeps the width the window opened with; 600 forces the descriptions to wrap again and
    // the row positions to be worked out anew.
    for (const int largura : {0, 600}) {
        SCOPED_TRACE(largura);
        if (largura) {
            app->janela()->resize(largura, app->janela()->height());
            apoio::esperar(20);
        }
        // topo(n) lies one past the last row, so it is the height of the whole column. The
        // container reserves it in full although few rows exist.
        EXPECT_EQ(container->minimumHeight(), l->topo(n));
        // Counted and checked once after the loop, so a layout error gives one failure and not
        // hundreds.
        int desiguais = 0;
        for (int i = 0; i < n; ++i) {
            LinhaLista* linha = l->linha_da_entrada(i);
            ASSERT_TRUE(linha) << i;
            EXPECT_EQ(linha->rotulo()->text(), l->entrada(i).texto);
            EXPECT_EQ(linha->width(), container->width());
            // A row has to fill the space up to the next one's top; for the last row that is
            // topo(n), the end of the column.
            if (linha->y() != l->topo(i) || linha->height() != l->topo(i + 1) - l->topo(i)) ++desiguais;
        }
        EXPECT_EQ(desiguais, 0) << "rows placed where the column says";
        int existentes = 0;
        // Hidden rows are left out, since the limit is on what is laid out for display.
        for (auto* linha : container->findChildren<LinhaLista*>(Qt::FindDirectChildrenOnly)) existentes += !linha->isHidden();
        EXPECT_LT(existentes, 40);
    }

    // The loop above ended at the bottom of the list, so the first row has to be brought back
    // before it can take the focus.
    LinhaLista* primeira = l->linha_da_entrada(0);
    primeira->botao()->setFocus(Qt::TabFocusReason);
    for (int i = 1; i < n; ++i) {
        // The key goes to whatever has the focus now, which is read again after each press because
        // scrolling can change which widget shows a row. The button is the one tab stop per row,
        // so 281 presses reach the last entry.
        QTest::keyClick(app->janela()->focusWidget(), Qt::Key_Tab);
        QWidget* foco = app->janela()->focusWidget();
        auto* linha = foco ? qobject_cast<LinhaLista*>(foco->parentWidget()) : nullptr;
        ASSERT_TRUE(linha) << "Tab left the list at row " << i;
        ASSERT_EQ(linha->property("indice").toInt(), i);
        EXPECT_EQ(foco->accessibleName(), QStringLiteral("Adicionar ") + l->entrada(i).texto);
    }
}

TEST_F(Calculadora, DescricaoLongaQuebraDentroDe85PorCentoSemCortar) {
    iniciar();
    app->mudar_tela("pesquisapage");
    buscar(QStringLiteral("Moldeira de uso Caseiro"));
    ASSERT_EQ(entradas("pesquisapage", "resultados_container").size(), 1);
    // The height of wrapped text depends on the final width, so the layout has to settle before
    // anything is measured.
    apoio::esperar(50);
    LinhaLista* l = linha("pesquisapage", "resultados_container", 0);
    ASSERT_TRUE(l);
    const auto& t = app->theme;
    // What remains of the row after both paddings, the gap and the icon. The label gets 85% of it:
    // with 400 pixels left it would be 340 wide, give or take two for rounding.
    const double esticavel = l->width() - 2 * t.PADDING - t.SPACING - t.ICON;
    EXPECT_NEAR(l->rotulo()->width(), 0.85 * esticavel, 2.0);
    EXPECT_TRUE(l->rotulo()->wordWrap());
    const int uma_linha = l->rotulo()->fontMetrics().height();
    EXPECT_GE(l->rotulo()->height(), 2 * uma_linha);  // wrapped, not cut to one line
    // Asks the label how tall its text needs to be at its present width, which catches a last line
    // cut off even when two lines fit.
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
        // Copies the files again, because the first case removed the whole icon folder and the
        // second should break a single file in it.
        SetUp();
        c.estragar(base);
        iniciar();
        app->adicionar_procedimento(126.06);
        app->mudar_tela("resultadopage");
        LinhaLista* l = linha("resultadopage", "procedimentos_container", 0);
        ASSERT_TRUE(l);
        // Forces a resize of the row, so the sign has to survive a new layout and not just the
        // first one.
        l->resize(l->width() + 10, l->height());
        apoio::esperar(50);
        EXPECT_FALSE(l->botao()->text().isEmpty());
        // The button must still remove its entry, not merely show something in place of the icon.
        pressionar(l->botao());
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
    // Screens have no badge until they are built, so they are built first; otherwise the pass
    // would have nothing to update.
    for (const QString& p : kTelasComBadge) app->tela(p);
    // Capture starts after the screens are built, so that the error is the first line in the text.
    testing::internal::CaptureStdout();
    app->adicionar_procedimento(126.06);
    const QString log = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(log.startsWith(QStringLiteral("Erro ao atualizar badge: "))) << log.toStdString();
    // The cart is changed before the badges are refreshed, so a failure there does not lose the
    // procedure.
    EXPECT_EQ(app->procedimentos.size(), 1);
    // Still "0" with one entry in the cart: the pass stopped at the menu and did not reach the
    // search screen.
    EXPECT_EQ(texto("pesquisapage", "procedimentos_badge"), "0");
}

TEST_F(Calculadora, TelaConstruidaAoAbrirComBadgeEControlesLigados) {
    // A screen is built when first opened: not at start, and once built it shows the cart's
    // count and its buttons add to the cart.
    iniciar();
    // Found through the widget tree on purpose: asking the application for the screen would build
    // it and spoil the check that it starts empty.
    QWidget* cirurgia = app->root->findChild<QWidget*>(QStringLiteral("cirurgiapage"));
    ASSERT_TRUE(cirurgia);
    // Searches again at every call, so the same question can be put before and after the screen is
    // built. Null means there are no entry buttons yet.
    auto entrada_de = [&] {
        QWidget* achada = nullptr;
        for (auto* w : cirurgia->findChildren<QWidget*>()) {
            if (w->property("acao").toString() == QLatin1String("adicionar_procedimento")) achada = w;
        }
        return achada;
    };
    EXPECT_FALSE(entrada_de());
    // Added while the screen has no contents, so the "1" below has to be filled in when it is
    // built and cannot come from the update made here.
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
