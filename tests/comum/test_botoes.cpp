#include "acessivel.h"
#include "comum/botoes.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(Botoes, QuelvaraForcaFundoTransparenteSemImagem) {
    comum::ImageButton img(nullptr, comum::VarianteBotao::Quelvara);
    comum::LabelButton lbl(nullptr, comum::VarianteBotao::Quelvara);
    for (QObject* o : {static_cast<QObject*>(&img), static_cast<QObject*>(&lbl)}) {
        // What a layout would set after creation is replaced by the calculator's values.
        o->setProperty("background_color", QColor(255, 0, 0, 255));
        o->setProperty("background_normal", QStringLiteral("fundo.png"));
        o->setProperty("background_down", QStringLiteral("fundo_down.png"));
        EXPECT_EQ(o->property("background_color").value<QColor>(), QColor(0, 0, 0, 0));
        EXPECT_EQ(o->property("background_normal").toString(), QString());
        EXPECT_EQ(o->property("background_down").toString(), QString());
    }
}

TEST(Botoes, ClinicaMantemOFundoDoCriador) {
    comum::ImageButton img;
    img.setProperty("background_color", QColor(255, 0, 0, 255));
    EXPECT_EQ(img.property("background_color").value<QColor>(), QColor(255, 0, 0, 255));
}

TEST(Botoes, SoltarSobreOBotaoDisparaOnRelease) {
    comum::LabelButton b;
    b.setText(QStringLiteral("Adicionar"));
    b.resize(100, 40);
    QSignalSpy spy(&b, &comum::BotaoBase::on_release);

    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(spy.count(), 1);

    // Press inside, release outside: nothing fires.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(spy.count(), 1);

    // A release without a press over the widget does nothing either.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(spy.count(), 1);

    QTest::keyClick(&b, Qt::Key_Space);
    EXPECT_EQ(spy.count(), 2);
}

// Assistive technology reads the shared buttons as buttons named by the text they show now
// (or by an accessible name, which wins), and its press action does what a click does.
TEST(Botoes, TecnologiaAssistivaLeOTextoAtualEPressiona) {
    comum::LabelButton b;
    b.setText(QStringLiteral("Adicionar"));
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(&b);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->role(), QAccessible::Button);
    EXPECT_EQ(apoio::nome_acessivel(&b), QStringLiteral("Adicionar"));
    b.setText(QStringLiteral("Exodontia<br/><b>R$ 126,06</b>"));
    EXPECT_EQ(apoio::nome_acessivel(&b), QStringLiteral("Exodontia R$ 126,06"));
    b.setAccessibleName(QStringLiteral("Adicionar Exodontia"));
    EXPECT_EQ(apoio::nome_acessivel(&b), QStringLiteral("Adicionar Exodontia"));

    QSignalSpy spy(&b, &comum::BotaoBase::on_release);
    ASSERT_TRUE(apoio::acao_acessivel(&b, QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(spy.wait(1000));
    EXPECT_EQ(spy.count(), 1);

    // A disabled button offers no press.
    b.setEnabled(false);
    EXPECT_FALSE(apoio::acao_acessivel(&b, QAccessibleActionInterface::pressAction()));
}

TEST(Botoes, ImageButtonAceitaImagemAusente) {
    comum::ImageButton b;
    b.set_source(QStringLiteral("/nao/existe.png"));
    b.resize(40, 40);
    EXPECT_EQ(b.source(), QStringLiteral("/nao/existe.png"));
    EXPECT_TRUE(b.pixmap().isNull());
}

}  // namespace
