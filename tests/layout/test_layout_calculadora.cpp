// Every screen of the calculator, at the clinic's smallest window (960 x 620), at its opening
// window (1180 x 760) and docked beside the clinic's menu in the smallest window (680 x 620),
// is whole: each visible control shows its whole text, lies inside its parent and keeps
// clear of its siblings. Pictures in the build's capturas_layout/.

#include "verificar_layout.h"

#include "apoio.h"
#include "calculadora/main_app.h"

#include <QDir>
#include <QSize>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QStringList kTelas = {
    "inicialpage",    "menupage",       "diagnosticopage", "cirurgiapage",  "endodontiapage",
    "odontopediatriapage", "ortodontiapage", "periodontiapage", "prevencaopage", "protesedentalpage",
    "radiologiapage", "dentisticapage", "resultadopage",   "pesquisapage",
};

class LayoutCalculadora : public ::testing::TestWithParam<QSize> {};

TEST_P(LayoutCalculadora, TodasAsTelasInteiras) {
    const QSize tamanho = GetParam();
    apoio::BaseTemporaria base(false);
    apoio::copiar_arvore(QDir(apoio::recursos_fonte()).filePath(QStringLiteral("calculadora")), base.caminho());
    auto app = std::make_unique<calculadora::MainApp>(base.caminho());
    ASSERT_TRUE(app->iniciar());
    apoio::esperar(50);
    QWidget* janela = app->janela();
    janela->resize(tamanho);
    apoio::esperar(30);
    ASSERT_EQ(janela->size(), tamanho);
    // A cart with a long name and a large value, so the result and search lists have rows.
    app->adicionar_procedimento(139.97);
    app->adicionar_procedimento(1873.0);
    app->adicionar_procedimento(126.06);

    const QString pasta = QStringLiteral(CAPTURAS_DIR);
    QDir().mkpath(pasta);
    QStringList problemas;
    for (const QString& tela : kTelas) {
        app->mudar_tela(tela);
        if (tela == QLatin1String("pesquisapage")) app->buscar_procedimentos(QStringLiteral("restauração"));
        apoio::esperar(60);
        ASSERT_EQ(app->tela_atual(), tela);
        janela->grab().save(QStringLiteral("%1/calculadora_%2_%3x%4.png")
                                .arg(pasta, tela)
                                .arg(tamanho.width())
                                .arg(tamanho.height()));
        problemas << layout::verificar(janela, tela);
    }
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tamanhos, LayoutCalculadora,
                         ::testing::Values(QSize(960, 620), QSize(1180, 760), QSize(680, 620)),
                         [](const auto& info) {
                             return QStringLiteral("%1x%2").arg(info.param.width()).arg(info.param.height()).toStdString();
                         });

}  // namespace
